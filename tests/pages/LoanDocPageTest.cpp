/*
 * Checks a page that edits five colours and two day counts kept in the object behind
 * Pelk2ClientParams(). Values travel in a circle: Store fills that object, LoadProps or the first
 * AfterShow after it brings them to the controls, Shown reads the controls, SaveProps writes back
 * and Stored reads the object again. LoanValues is the common shape at each stage, so ExpectSame
 * can compare any two. The object is shared, so a test that depends on particular values stores
 * them itself before loading. The later tests turn to layout, captions and control settings.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

#include "host/ui/NumberEdit.h"
#include "pages/LoanDoc_Frame.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

// Filled by position in Stored, Shown and the case tables. The colours share one type, so two
// swapped entries would still compile; a new field has to be added in the same place everywhere.
struct LoanValues {
  TColor baseCurrent, percentCurrent;
  int backPayDays;
  TColor baseWarning, percentWarning;
  int guaranteeDays;
  TColor guaranteeColor;
};

// Sets all seven values, so nothing from an earlier case remains in the shared object.
void Store(const LoanValues& v) {
  TPelk2ClientParams& p = Pelk2ClientParams();
  p.SetBaseBackpayCurrentColor(v.baseCurrent);
  p.SetPercentBackpayCurrentColor(v.percentCurrent);
  p.SetLoanDocBackPayWarning(v.backPayDays);
  p.SetBaseBackpayWarningColor(v.baseWarning);
  p.SetPercentBackpayWarningColor(v.percentWarning);
  p.SetGuaranteeObligationFinishDateWarning(v.guaranteeDays);
  p.SetGuaranteeObligationFinishDateWarningColor(v.guaranteeColor);
}

LoanValues Stored() {
  const TPelk2ClientParams& p = Pelk2ClientParams();
  return {p.GetBaseBackpayCurrentColor(),
          p.GetPercentBackpayCurrentColor(),
          p.GetLoanDocBackPayWarning(),
          p.GetBaseBackpayWarningColor(),
          p.GetPercentBackpayWarningColor(),
          p.GetGuaranteeObligationFinishDateWarning(),
          p.GetGuaranteeObligationFinishDateWarningColor()};
}

// Uses EXPECT throughout, so one mismatch does not hide the others; `what` tells which stage of
// the round trip failed.
void ExpectSame(const LoanValues& actual, const LoanValues& expected, const std::string& what) {
  EXPECT_EQ(actual.baseCurrent, expected.baseCurrent) << what;
  EXPECT_EQ(actual.percentCurrent, expected.percentCurrent) << what;
  EXPECT_EQ(actual.backPayDays, expected.backPayDays) << what;
  EXPECT_EQ(actual.baseWarning, expected.baseWarning) << what;
  EXPECT_EQ(actual.percentWarning, expected.percentWarning) << what;
  EXPECT_EQ(actual.guaranteeDays, expected.guaranteeDays) << what;
  EXPECT_EQ(actual.guaranteeColor, expected.guaranteeColor) << what;
}

const char* const kColourBoxes[] = {"clbBaseBackpayCurrentColor", "clbPercentBackpayCurrentColor",
                                    "clbBaseBackpayWarningColor", "clbPercentBackpayWarningColor",
                                    "clbGuaranteeObligationFinishDateWarningColor"};
const char* const kEdits[] = {"edtLoanDocBackPayWarning", "edtGuaranteeObligationFinishDateWarning"};

// Replaces the colour dialog of the custom entry while it lives.
struct ColourDialogAnswers {
  // The hook gives the fixed answer whatever colour it is offered. Installing it returns the hook
  // found there, which the destructor puts back, so nested instances have to end in reverse order,
  // as local variables do.
  explicit ColourDialogAnswers(QColor answer)
      : previous(TColorBox::SetColorDialogHook(
            [answer](const QColor&, QWidget*) { return std::optional<QColor>(answer); })) {}
  ~ColourDialogAnswers() { TColorBox::SetColorDialogHook(previous); }
  TColorBox::TColorDialogHook previous;
};

struct LoanPage : PageOnForm<TLoanDocFrame> {
  // Built after the page, because C++ constructs bases first, and destroyed before it. The tests
  // call Store once the LoanPage exists.
  StoresForTest stores;
  TColorBox& Box(const char* name) const { return Get<TColorBox>(name); }
  TNumberEdit& Edit(const char* name) const { return Get<TNumberEdit>(name); }
  TNumberEdit& BackPayDays() const { return Edit("edtLoanDocBackPayWarning"); }
  TNumberEdit& GuaranteeDays() const { return Edit("edtGuaranteeObligationFinishDateWarning"); }

  // Reads what the controls hold at this moment, edits not yet saved included.
  LoanValues Shown() const {
    return {Box("clbBaseBackpayCurrentColor").Selected(),
            Box("clbPercentBackpayCurrentColor").Selected(),
            BackPayDays().Value(),
            Box("clbBaseBackpayWarningColor").Selected(),
            Box("clbPercentBackpayWarningColor").Selected(),
            GuaranteeDays().Value(),
            Box("clbGuaranteeObligationFinishDateWarningColor").Selected()};
  }
  // The cast is unchecked and relies on the colour box being built on a QComboBox.
  QComboBox* Combo(const char* name) const { return static_cast<QComboBox*>(Box(name).Widget()); }
  // The user picks the next entry of a colour list with the keyboard.
  void PickNextColour(const char* name) const {
    // Moves one entry down from the current one, so the result depends on what was loaded. On the
    // last entry the key would change nothing; callers should check that the colour differs.
    Combo(name)->setFocus();
    QTest::keyClick(Combo(name), Qt::Key_Down);
  }
  // The user picks the custom entry, first in the list, and answers its colour dialog.
  void PickCustomColour(const char* name) const {
    Combo(name)->setFocus();
    // Home jumps to the first entry from wherever the list stands. A ColourDialogAnswers must be
    // alive at this point to supply the colour.
    QTest::keyClick(Combo(name), Qt::Key_Home);
  }
  // Sends single key presses instead of setting the text, so the edit can refuse each character on
  // its own. An empty text leaves the edit cleared.
  void Type(TNumberEdit& edit, const QString& text) const {
    edit.LineEditWidget()->setFocus();
    edit.LineEditWidget()->selectAll();
    QTest::keyClick(edit.LineEditWidget(), Qt::Key_Backspace);
    QTest::keyClicks(edit.LineEditWidget(), text);
  }
};

constexpr int kMaxDays = std::numeric_limits<int>::max();
constexpr int kMinDays = std::numeric_limits<int>::min();
// Shares no value with the cases of the round trip test, so a field that SaveProps leaves out
// shows up there as black or 3.
const LoanValues kOther = {clBlack, clBlack, 3, clBlack, clBlack, 3, clBlack};

}  // namespace

TEST(LoanDocPage, ShowsStoredValuesAndWritesThemBackUnchanged) {
  const LoanValues cases[] = {
      // The store's own start values.
      {0x000000FF, 0x00FF00FF, 5, 0x0000FFFF, 0x00FFFF00, 15, 0x00F0CAA6},
      // Colours the lists do not hold: the default colour, clNone, plain RGB, an unknown system
      // colour, a value with a reserved high byte; a guarantee period of 0, not the form's 15.
      {clDefault, clNone, 0, 0x00123456, 0xFF0000FF, 0, 0x7F010203},
      // The edits have no bounds: the whole range of a count of days, negative counts included.
      {clBtnFace, clWindow, kMaxDays, clMoneyGreen, clInfoBk, kMinDays, clDefault},
      {clWhite, clWhite, -1, clWhite, clWhite, 100000, clWhite},
  };
  for (const LoanValues& stored : cases) {
    const std::string what = "days " + std::to_string(stored.backPayDays) + "/" + std::to_string(stored.guaranteeDays);
    LoanPage p;
    Store(stored);
    p.page->LoadProps();
    ExpectSame(p.Shown(), stored, "shown, " + what);
    // The text is checked besides the value, because the edit could hold the right number and
    // still display an old one.
    EXPECT_EQ(p.BackPayDays().Text(), QString::number(stored.backPayDays)) << what;
    EXPECT_EQ(p.GuaranteeDays().Text(), QString::number(stored.guaranteeDays)) << what;
    for (const char* name : kColourBoxes) {
      const TColorBox& box = p.Box(name);
      // Stops here on -1, since the next line uses the index to look up a colour.
      ASSERT_GE(box.ItemIndex(), 0) << name;
      EXPECT_EQ(box.Colors(box.ItemIndex()), box.Selected()) << name << ": the entry shown holds the colour";
      EXPECT_TRUE(box.Enabled()) << name;
    }
    for (const char* name : kEdits) EXPECT_TRUE(p.Edit(name).Enabled()) << name;

    // Overwrites the object after loading; without this the final check would pass even if
    // SaveProps wrote nothing.
    Store(kOther);
    p.page->SaveProps();
    ExpectSame(Stored(), stored, "written back, " + what);
  }
}

TEST(LoanDocPage, ShowsTheFormsDaysOnlyUntilTheStoreIsRead) {
  LoanPage p;
  EXPECT_EQ(p.BackPayDays().Text(), QStringLiteral("0"));
  EXPECT_EQ(p.GuaranteeDays().Text(), QStringLiteral("15"));
  // 7 and 0 both differ from the form's own 0 and 15, so an edit that was not loaded cannot pass
  // by chance.
  Store({clRed, clRed, 7, clRed, clRed, 0, clRed});
  p.page->LoadProps();
  EXPECT_EQ(p.BackPayDays().Text(), QStringLiteral("7"));
  EXPECT_EQ(p.GuaranteeDays().Text(), QStringLiteral("0"));
}

TEST(LoanDocPage, EditsAreStoredOnOkAlsoAfterTheTreeSelectionChanged) {
  const LoanValues stored = {clRed, clFuchsia, 5, clYellow, clAqua, 15, clSkyBlue};
  // TColor keeps red in the lowest byte, so this red 12, green 34, blue 56 is expected below as
  // 0x00563412.
  ColourDialogAnswers dialog(QColor(0x12, 0x34, 0x56));
  for (bool selectionChanges : {false, true}) {
    LoanPage p;
    Store(stored);
    p.page->LoadProps();
    // This first call loads the controls again, so it has to come before the edits; afterwards it
    // would wipe them out.
    p.page->AfterShow();  // the dialog has appeared
    p.PickNextColour("clbPercentBackpayCurrentColor");
    p.PickCustomColour("clbGuaranteeObligationFinishDateWarningColor");
    p.Type(p.GuaranteeDays(), QStringLiteral("30"));
    // Read from the box and not written down, because the next entry depends on the order of the
    // colour list.
    const TColor picked = p.Box("clbPercentBackpayCurrentColor").Selected();
    ASSERT_NE(picked, stored.percentCurrent);
    ASSERT_EQ(p.Box("clbGuaranteeObligationFinishDateWarningColor").Selected(), 0x00563412u);
    ASSERT_EQ(p.GuaranteeDays().Value(), 30);
    EXPECT_EQ(Stored().guaranteeDays, 15) << "nothing is stored before OK";

    if (selectionChanges) p.page->AfterShow();  // "Просмотр бюджета" selected, then this page again
    // Leaving the page and coming back gives two calls, and neither may reload.
    if (selectionChanges) p.page->AfterShow();
    p.page->SaveProps();

    LoanValues expected = stored;
    // Only the three edited fields change; the other four must still equal what was stored at the
    // start.
    expected.percentCurrent = picked, expected.guaranteeColor = 0x00563412, expected.guaranteeDays = 30;
    const char* what = selectionChanges ? "after a change of selection" : "without one";
    ExpectSame(p.Shown(), expected, std::string("shown ") + what);
    EXPECT_EQ(p.GuaranteeDays().Text(), QString::number(expected.guaranteeDays)) << what;
    ExpectSame(Stored(), expected, std::string("saved ") + what);
  }
}

TEST(LoanDocPage, StoresWhateverWholeNumberTheEditGives) {
  struct Case {
    const char* typed;
    int stored;
  };
  // The text goes in key by key: for "1x2" the x is refused and the 2 still arrives, which gives
  // 12. For the eleven-digit number the first ten keys already make the largest int, and it stays.
  const Case cases[] = {
      {"0", 0},
      {"-7", -7},
      {"", 0},  // an empty edit reads as no days
      {"2147483647", kMaxDays},
      {"-2147483648", kMinDays},
      {"21474836470", kMaxDays},  // the last key would leave the range and is refused
      {"1x2", 12},
  };
  for (const Case& c : cases) {
    for (const char* name : kEdits) {
      LoanPage p;
      p.page->LoadProps();
      p.Type(p.Edit(name), QString::fromLatin1(c.typed));
      p.page->SaveProps();
      const TPelk2ClientParams& params = Pelk2ClientParams();
      // Comparing with a std::string compares the characters, not the pointers.
      const int stored = name == std::string("edtLoanDocBackPayWarning")
                             ? params.GetLoanDocBackPayWarning()
                             : params.GetGuaranteeObligationFinishDateWarning();
      EXPECT_EQ(stored, c.stored) << name << " typed \"" << c.typed << "\"";
    }
  }
}

namespace {
// A page of a later edition that changes only how it loads.
class TCountingLoanDocFrame : public TLoanDocFrame {
  DECLARE_CLASS_INFO()
public:
  using TLoanDocFrame::TLoanDocFrame;
  // Counts the loads asked for by the test and those the page starts itself.
  int loads = 0;
  void LoadProps() override {
    ++loads;
    // The base still does the real loading; the override adds nothing but the count.
    TLoanDocFrame::LoadProps();
  }
};
IMPLEMENT_EMPTY_CLASS_INFO(TCountingLoanDocFrame, TLoanDocFrame)
}  // namespace

TEST(LoanDocPage, EveryShowingReloadsInItsFirstAfterShow) {
  // What the store holds when the dialog appears is shown, at every opening, though it changed
  // after the page was loaded; an edit then survives the selection changes of that showing.
  const LoanValues loaded = {clRed, clFuchsia, 5, clYellow, clAqua, 15, clSkyBlue};
  // Both sets differ from `loaded` in every field, so values kept from the earlier load cannot be
  // mistaken for fresh ones.
  const LoanValues atShow[] = {kOther, {clNavy, clNavy, 9, clNavy, clNavy, 40, clNavy}};
  LoanPage p;
  for (const LoanValues& shown : atShow) {
    Store(loaded);
    // Each such load makes the next AfterShow reload once more. The second round runs on the same
    // page and would fail if the reload happened only once in its life.
    p.page->LoadProps();
    Store(shown);
    p.page->AfterShow();  // the dialog has appeared
    ExpectSame(p.Shown(), shown, "when the dialog appeared");
    p.Type(p.GuaranteeDays(), QStringLiteral("77"));
    // The store still holds 3 or 40 for this field, so a reload here would replace the 77.
    p.page->AfterShow();
    EXPECT_EQ(p.GuaranteeDays().Value(), 77) << "the edit is kept";
  }
}

TEST(LoanDocPage, AfterShowReloadsThroughTheDerivedPagesLoad) {
  // PageOnForm is used directly here, so the test brings the stores object that LoanPage otherwise
  // carries as a member.
  StoresForTest stores;
  PageOnForm<TCountingLoanDocFrame> p;
  p.page->LoadProps();
  p.page->AfterShow();
  // One load is the direct call and one comes from AfterShow. The second is counted only if
  // AfterShow calls LoadProps virtually, and it must not prepare yet another reload.
  EXPECT_EQ(p.page->loads, 2);
  p.page->AfterShow();
  EXPECT_EQ(p.page->loads, 2) << "a change of the tree selection reloads nothing";
}

TEST(LoanDocPage, KeepsNothingOnTheServer) {
  LoanPage p;
  // The page leaves the list of names as it got it and gives no values to save; its settings go
  // through Pelk2ClientParams() instead.
  EXPECT_EQ(p.Names({QStringLiteral("Documents.ShowDeletedDocuments")}),
            TStrings{QStringLiteral("Documents.ShowDeletedDocuments")});
  EXPECT_EQ(p.Saved().Count(), 0);
}

TEST(LoanDocPage, EachLabelSitsAboveItsControlInTabOrder) {
  LoanPage p;
  // Listed from top to bottom, which the loop needs: each row is measured against the bottom of
  // the one before, and the expected tab order is built from the same sequence.
  const std::pair<const char*, const char*> rows[] = {
      {"Label5", "clbBaseBackpayCurrentColor"},
      {"Label1", "clbPercentBackpayCurrentColor"},
      {"Label4", "edtLoanDocBackPayWarning"},
      {"Label2", "clbBaseBackpayWarningColor"},
      {"Label3", "clbPercentBackpayWarningColor"},
      {"Label6", "edtGuaranteeObligationFinishDateWarning"},
      {"Label7", "clbGuaranteeObligationFinishDateWarningColor"},
  };
  int previousBottom = 0;
  QStringList tabOrder;
  for (auto [labelName, controlName] : rows) {
    const TLabel& label = p.Get<TLabel>(labelName);
    const TWinControl& control = p.Get<TWinControl>(controlName);
    EXPECT_EQ(label.Left(), control.Left()) << labelName;
    EXPECT_GE(label.Top(), previousBottom) << labelName << " below the row before";
    EXPECT_LE(label.Top() + label.Height(), control.Top()) << labelName << " above " << controlName;
    // With the check before it, this keeps the gap between 0 and 4 pixels, so a label neither
    // overlaps its control nor drifts away from it.
    EXPECT_LE(control.Top() - (label.Top() + label.Height()), 4) << labelName << " directly above " << controlName;
    EXPECT_TRUE(control.Enabled()) << controlName;
    EXPECT_TRUE(control.Visible()) << controlName;
    previousBottom = control.Top() + control.Height();
    tabOrder << QString::fromLatin1(controlName);
  }
  QStringList visited;
  // The list covers the whole form; only the page's seven input controls are kept, in the order
  // the form visits them. A control missing from it fails the comparison as well.
  for (TWinControl* control : p.form->TabOrderList())
    if (tabOrder.contains(control->Name())) visited << control->Name();
  EXPECT_EQ(visited, tabOrder);

  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  EXPECT_EQ(p.page->Constraints().MinHeight, 0);
  ExpectTidyLayout(*p.page);
  p.page->LoadProps();  // the store's start values
  Render(p.form->Widget(), "LoanDoc");

  // Nothing follows the page's size.
  std::vector<QRect> before;
  // The comma operator joins both calls into one loop body. Each row adds its label first and its
  // control second, 14 rectangles in all.
  for (auto [labelName, controlName] : rows)
    before.push_back(p.Get<TControl>(labelName).BoundsRect()),
        before.push_back(p.Get<TControl>(controlName).BoundsRect());
  // The form grows along with the page, so a control tied to the right or bottom edge would move
  // or stretch.
  p.form->SetClientWidth(800);
  p.form->SetClientHeight(700);
  p.page->SetBounds(0, 0, 800, 700);
  std::size_t i = 0;
  for (auto [labelName, controlName] : rows) {
    // The index advances twice per row, in the order the rectangles were stored: labels at even
    // places, controls at odd ones.
    EXPECT_EQ(p.Get<TControl>(labelName).BoundsRect(), before[i++]) << labelName;
    EXPECT_EQ(p.Get<TControl>(controlName).BoundsRect(), before[i++]) << controlName;
  }
}

TEST(LoanDocPage, CaptionsAndControlsStartAsTheFormDescribesThem) {
  LoanPage p;
  const std::pair<const char*, const char*> captions[] = {
      {"Label5", "Цвет договоров с просроченной задолженностью по основному долгу:"},
      {"Label1", "Цвет договоров с просроченной задолженностью по процентам:"},
      {"Label4", "Предупреждать о просроченной задолженности за (дней):"},
      {"Label2", "Цвет договоров с просроченной задолженностью по основному долгу (предупреждение):"},
      {"Label3", "Цвет договоров с просроченной задолженностью по процентам (предупреждение):"},
      {"Label6", "Предупреждать о наступлении срока погашения обязательства \r\nпо договору гарантии за (дней):"},
      {"Label7", "Цвет договоров с наступившим сроком погашения обязательства\r\n(предупреждение):"},
  };
  for (auto [name, caption] : captions) EXPECT_EQ(p.Get<TLabel>(name).Caption(), QString::fromUtf8(caption)) << name;

  // The two long ones wrap within the colour boxes' width; the two with a break keep it.
  for (const char* name : {"Label2", "Label3", "Label6", "Label7"}) {
    const TLabel& label = p.Get<TLabel>(name);
    const QLabel* widget = label.LabelWidget();
    // Measured with the label's own font, so the check holds for whatever font the platform
    // supplies.
    const int lineHeight = QFontMetrics(widget->font()).height();
    EXPECT_GE(label.Height(), 2 * lineHeight) << name << ": both lines have room";
    EXPECT_LE(label.Width(), 479) << name;
  }
  // These two captions have no line break of their own, so they need word wrap and the full fixed
  // width to reach a second line.
  for (const char* name : {"Label2", "Label3"}) {
    EXPECT_TRUE(p.Get<TLabel>(name).WordWrap()) << name;
    EXPECT_EQ(p.Get<TLabel>(name).Width(), 479) << name;
  }

  // Neither the "none" nor the "default" entry is asked for, which agrees with the round trip
  // test, where clNone and clDefault are colours the lists do not hold.
  const TColorBoxStyle style = cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor | cbPrettyNames;
  for (const char* name : kColourBoxes) {
    const TColorBox& box = p.Box(name);
    EXPECT_EQ(box.Style(), style) << name;
    EXPECT_EQ(box.Width(), 479) << name;
    EXPECT_EQ(box.ItemHeight(), 16) << name;
    p.Combo(name)->showPopup();
    // Row 0 is the custom entry, so row 1 is the first ordinary colour.
    EXPECT_EQ(p.Combo(name)->view()->sizeHintForRow(1), 16) << name << ": entries of the drop-down list";
    p.Combo(name)->hidePopup();
  }
  for (const char* name : kEdits) {
    const TNumberEdit& edit = p.Edit(name);
    EXPECT_EQ(edit.Width(), 121) << name;
    EXPECT_EQ(edit.Decimals(), 0) << name;
    // With no bound on either side, the edits can take the smallest and largest int that the
    // typing test enters.
    EXPECT_FALSE(edit.MinValue()) << name;
    EXPECT_FALSE(edit.MaxValue()) << name;
  }
}
