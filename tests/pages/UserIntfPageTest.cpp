/*
 * Drives the interface settings page through its controls and compares three views of the same
 * eleven values: what the store holds, what the controls show and what SaveProps writes. Store and
 * Stored work on ClientParams(), Shown() reads the controls, and ExpectSame compares field by
 * field. The full sequence is LoadProps, a first AfterShow that loads again, the edits, then
 * SaveProps; edits made before that first AfterShow would be overwritten. Other tests check
 * colours as rendered, layout, tab order, captions and the limits of the number edit.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "host/ui/NumberEdit.h"
#include "pages/UserIntf_Frame.h"
#include "platform/vcl/ColorBox.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

// Tests and helpers fill this struct by position. The seven colours share one type, so swapping
// two of them in Stored() or Shown() compiles and shows only as a failed comparison.
struct InterfaceValues {
  TColor footer, footerFont, enabledForEdit, disabledForEdit, readOnly, filter, gridLines;
  bool toolTips, titleToolTips, multilineTitles;
  int searchTimeOut;
};

void Store(const InterfaceValues& v) {
  TClientParams& p = ClientParams();
  p.SetFooterColor(v.footer);
  p.SetFooterFontColor(v.footerFont);
  p.SetEnabledForEditColumnColor(v.enabledForEdit);
  p.SetDisabledForEditColumnColor(v.disabledForEdit);
  p.SetGridReadOnlyColumnColor(v.readOnly);
  p.SetFilterPanelColor(v.filter);
  p.SetGridLinesColor(v.gridLines);
  p.SetGridShowToolTips(v.toolTips);
  p.SetGridShowTitleToolTips(v.titleToolTips);
  p.SetGridMultilineTitles(v.multilineTitles);
  p.SetGridInplaceSearchTimeOut(v.searchTimeOut);
}

InterfaceValues Stored() {
  const TClientParams& p = ClientParams();
  return {p.GetFooterColor(),
          p.GetFooterFontColor(),
          p.GetEnabledForEditColumnColor(),
          p.GetDisabledForEditColumnColor(),
          p.GetGridReadOnlyColumnColor(),
          p.GetFilterPanelColor(),
          p.GetGridLinesColor(),
          p.GetGridShowToolTips(),
          p.GetGridShowTitleToolTips(),
          p.GetGridMultilineTitles(),
          p.GetGridInplaceSearchTimeOut()};
}

void ExpectSame(const InterfaceValues& actual, const InterfaceValues& expected, const char* what) {
  EXPECT_EQ(actual.footer, expected.footer) << what;
  EXPECT_EQ(actual.footerFont, expected.footerFont) << what;
  EXPECT_EQ(actual.enabledForEdit, expected.enabledForEdit) << what;
  EXPECT_EQ(actual.disabledForEdit, expected.disabledForEdit) << what;
  EXPECT_EQ(actual.readOnly, expected.readOnly) << what;
  EXPECT_EQ(actual.filter, expected.filter) << what;
  EXPECT_EQ(actual.gridLines, expected.gridLines) << what;
  EXPECT_EQ(actual.toolTips, expected.toolTips) << what;
  EXPECT_EQ(actual.titleToolTips, expected.titleToolTips) << what;
  EXPECT_EQ(actual.multilineTitles, expected.multilineTitles) << what;
  EXPECT_EQ(actual.searchTimeOut, expected.searchTimeOut) << what;
}

struct InterfacePage : PageOnForm<Tfr_UserIntf> {
  StoresForTest stores;
  TColorBox& Box(const char* name) const { return Get<TColorBox>(name); }
  TCheckBox& Check(const char* name) const { return Get<TCheckBox>(name); }
  TNumberEdit& SearchTimeOut() const { return Get<TNumberEdit>("ne_GridInplaceSearchTimeOut"); }

  // Lists the controls in the field order of InterfaceValues, which is not the order on the page:
  // the read-only column colour comes fifth here but first in the tab order.
  InterfaceValues Shown() const {
    return {Box("clb_FooterColor").Selected(),
            Box("clb_FooterFontColor").Selected(),
            Box("clb_EnabledForEditColumnsColor").Selected(),
            Box("clb_DisabledForEditColumnsColor").Selected(),
            Box("clb_GridReadOnlyColumnsColor").Selected(),
            Box("clb_FilterColor").Selected(),
            Box("clbGridLinesColor").Selected(),
            Check("cbGridShowToolTips").Checked(),
            Check("cbGridShowTitleToolTips").Checked(),
            Check("cbGridMultilineTitles").Checked(),
            SearchTimeOut().Value()};
  }
  // The user picks the next entry of a colour list with the keyboard.
  void PickNextColour(const char* name) const {
    // The cast relies on the colour box being built on a QComboBox. Key_Down selects the following
    // entry; from the last entry it would change nothing, so a caller has to check that the colour
    // moved.
    auto* combo = static_cast<QComboBox*>(Box(name).Widget());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
  }
};

// Serves as the filler that must be overwritten: no row of the round trip test holds clRed or 7.
// Its flags are all false, so a flag that is not written shows up in the rows where it was true;
// each of the three flags is true in at least one row.
const InterfaceValues kOther = {clRed, clRed, clRed, clRed, clRed, clRed, clRed, false, false, false, 7};

}  // namespace

TEST(UserIntfPage, ShowsStoredValuesAndWritesThemBackUnchanged) {
  const InterfaceValues cases[] = {
      // Among them colours the lists do not hold: the default colour, plain RGB values, clNone, an
      // unknown system colour; and search intervals outside the edit's range.
      {clDefault, 0x00123456, clWindow, clMoneyGreen, clWhite, clInfoBk, clDefault, true, false, true, 0},
      {clBtnFace, clWindowText, clBlack, 0xFF0000FF, clNone, 0x00FFFFFE, 0x00123456, false, true, false, 10},
      {clSkyBlue, clNavy, clCream, clBtnFace, clWindow, clYellow, clGray, true, true, true, 25},
      {clWindow, clWindow, clWindow, clWindow, clWindow, clWindow, clWindow, false, false, false, -1},
  };
  for (const InterfaceValues& stored : cases) {
    InterfacePage p;
    Store(stored);
    p.page->LoadProps();
    ExpectSame(p.Shown(), stored, "shown");
    // The edit limits typing to 0 to 10, yet a stored 25 or -1 must appear as it is, not be pulled
    // to 10 or 0.
    EXPECT_EQ(p.SearchTimeOut().Text(), QString::number(stored.searchTimeOut));
    for (const char* name :
         {"clb_FooterColor", "clb_FilterColor", "clbGridLinesColor", "clb_DisabledForEditColumnsColor"}) {
      // A colour not offered by the list still has to get an entry, so the index is checked before
      // it is used to look up the colour; -1 would mean nothing is selected.
      const TColorBox& box = p.Box(name);
      ASSERT_GE(box.ItemIndex(), 0) << name;
      EXPECT_EQ(box.Colors(box.ItemIndex()), box.Selected()) << name << ": the entry shown holds the colour";
    }
    // From here on the values survive only in the controls, so what Stored() returns next must
    // have come from them.
    Store(kOther);
    p.page->SaveProps();
    ExpectSame(Stored(), stored, "written back");
  }
}

TEST(UserIntfPage, AnEditSurvivesChangesOfTheTreeSelection) {
  const InterfaceValues stored = {clBtnFace, clWindowText, clWindow, clBtnFace, clWindow, clInfoBk,
                                  clDefault, true,         false,    false,     2};
  for (bool selectionChanges : {false, true}) {
    InterfacePage p;
    Store(stored);
    p.page->LoadProps();
    // The first AfterShow after LoadProps reads the store again, so it has to come before the
    // edits.
    p.page->AfterShow();  // the dialog has appeared
    p.PickNextColour("clb_FooterColor");
    ClickIndicator(p.Check("cbGridMultilineTitles"));
    // Selecting the old 2 makes the key replace it; typed beside it, 9 would give 29 or 92, both
    // above the limit of 10.
    p.SearchTimeOut().LineEditWidget()->selectAll();
    QTest::keyClicks(p.SearchTimeOut().LineEditWidget(), QStringLiteral("9"));
    // Taken from the box, since the entry that follows clBtnFace depends on the list; the check
    // after it makes sure the key really changed the colour.
    const TColor edited = p.Box("clb_FooterColor").Selected();
    ASSERT_NE(edited, stored.footer);
    ASSERT_TRUE(p.Check("cbGridMultilineTitles").Checked());
    ASSERT_EQ(p.SearchTimeOut().Value(), 9);

    if (selectionChanges) p.page->AfterShow();  // another node selected
    if (selectionChanges) p.page->AfterShow();  // and this one again
    p.page->SaveProps();

    // Only the three edited fields differ from the stored set, so the other eight are checked for
    // side effects as well.
    InterfaceValues expected = stored;
    expected.footer = edited, expected.multilineTitles = true, expected.searchTimeOut = 9;
    ExpectSame(p.Shown(), expected, selectionChanges ? "after a change of selection" : "without one");
    ExpectSame(Stored(), expected, selectionChanges ? "saved after a change of selection" : "saved without one");
  }
}

TEST(UserIntfPage, DefaultButtonSetsTheDefaultColourWhichOnlyOkStores) {
  InterfacePage p;
  ClientParams().SetGridLinesColor(0x00123456);
  p.page->LoadProps();
  // The button changes the control alone: the store keeps 0x00123456 until SaveProps, so a page
  // that is never saved leaves the old colour.
  QTest::mouseClick(p.Get<TButton>("btnGridLinesColor_Reset").Widget(), Qt::LeftButton);
  EXPECT_EQ(p.Box("clbGridLinesColor").Selected(), clDefault);
  EXPECT_EQ(ClientParams().GetGridLinesColor(), 0x00123456u);
  p.page->SaveProps();
  EXPECT_EQ(ClientParams().GetGridLinesColor(), clDefault);
}

namespace {
// A page of the extended edition that changes only how it loads.
class Tfr_CountingUserIntf : public Tfr_UserIntf {
  DECLARE_CLASS_INFO()
public:
  using Tfr_UserIntf::Tfr_UserIntf;
  int loads = 0;
  void LoadProps() override {
    ++loads;
    Tfr_UserIntf::LoadProps();
  }
};
IMPLEMENT_EMPTY_CLASS_INFO(Tfr_CountingUserIntf, Tfr_UserIntf)
}  // namespace

TEST(UserIntfPage, EveryShowingReloadsInItsFirstAfterShow) {
  // What the store holds when the dialog appears is shown, at every opening, though it changed
  // after the page was loaded; an edit then survives the selection changes of that showing.
  const InterfaceValues loaded = {clBtnFace, clWindowText, clWindow, clBtnFace, clWindow, clInfoBk,
                                  clDefault, true,         false,    false,     2};
  // Two rounds on one page show that LoadProps makes the next AfterShow load again; a page that
  // did this once in its life would fail in the second round, still showing clBtnFace instead of
  // clNavy.
  const InterfaceValues atShow[] = {kOther,
                                    {clNavy, clNavy, clNavy, clNavy, clNavy, clNavy, clNavy, true, true, true, 4}};
  InterfacePage p;
  for (const InterfaceValues& shown : atShow) {
    Store(loaded);
    p.page->LoadProps();
    Store(shown);
    p.page->AfterShow();  // the dialog has appeared
    ExpectSame(p.Shown(), shown, "when the dialog appeared");
    ClickIndicator(p.Check("cbGridShowToolTips"));
    p.page->AfterShow();
    // The click turned the flag over: false to true in the first round, true to false in the
    // second. A reload here would bring the stored value back.
    EXPECT_EQ(p.Check("cbGridShowToolTips").Checked(), !shown.toolTips) << "the edit is kept";
  }
}

TEST(UserIntfPage, AfterShowReloadsThroughTheDerivedPagesLoad) {
  StoresForTest stores;
  PageOnForm<Tfr_CountingUserIntf> p;
  p.page->LoadProps();
  p.page->AfterShow();
  // One call from the test and one from AfterShow; the second is counted only if the page calls
  // LoadProps virtually and so reaches the override.
  EXPECT_EQ(p.page->loads, 2);
  p.page->AfterShow();
  EXPECT_EQ(p.page->loads, 2) << "a change of the tree selection reloads nothing";
}

TEST(UserIntfPage, GroupBoxesShowThePagesBackgroundNotTheirTint) {
  InterfacePage p;
  const char* groups[] = {"gb_GridReadOnlyColumns", "gb_GridEditColumns", "gb_Footer",       "gb_FilterPanel",
                          "gb_GridLines",           "gb_ListTitles",      "gb_InplaceSearch"};
  p.page->LoadProps();  // the store's initial values: system colours, the default colour for grid lines
  const QImage image = Render(p.form->Widget(), "UserIntf");
  const QColor background = image.pixelColor(3, p.page->Height() / 2);  // left of every group box
  const QColor tint = ColorToQColor(clWindow);
  // ASSERT stops the test here, because with equal colours a group painted in its tint would match
  // the background too.
  ASSERT_NE(background, tint) << "the tint would not show; the check proves nothing";
  for (const char* name : groups) {
    const TLineGroupBox& group = p.Get<TLineGroupBox>(name);
    EXPECT_TRUE(group.ParentColor()) << name;
    EXPECT_EQ(group.Color(), p.page->Color()) << name;
    // An empty spot near the right end of the group, below its line.
    const QRect rect = RectOnPage(group, *p.page);
    // QRect::right() and bottom() give the last pixel inside, so for a right edge of 272 the
    // sample lies at 269, within the group.
    EXPECT_EQ(image.pixelColor(rect.right() - 3, rect.bottom() - 3), background) << name;
  }
}

TEST(UserIntfPage, LayoutIsTidyAndFollowsTheOrderOfTheSettings) {
  InterfacePage p;
  EXPECT_EQ(p.page->Constraints().MinWidth, 281);
  EXPECT_EQ(p.page->Constraints().MinHeight, 523);
  ExpectTidyLayout(*p.page);

  // Controls outside this list are dropped before the comparison, so it pins the relative order of
  // these twelve and that each appears once, not the absence of others.
  const QStringList tabOrder = {"clb_GridReadOnlyColumnsColor",
                                "clb_EnabledForEditColumnsColor",
                                "clb_DisabledForEditColumnsColor",
                                "clb_FooterColor",
                                "clb_FooterFontColor",
                                "clb_FilterColor",
                                "clbGridLinesColor",
                                "btnGridLinesColor_Reset",
                                "cbGridShowToolTips",
                                "cbGridShowTitleToolTips",
                                "cbGridMultilineTitles",
                                "ne_GridInplaceSearchTimeOut"};
  QStringList visited;
  for (TWinControl* control : p.form->TabOrderList())
    if (tabOrder.contains(control->Name())) visited << control->Name();
  EXPECT_EQ(visited, tabOrder);

  // Stretched with the page, keeping the margins.
  p.page->SetWidth(700);
  // Width 684 from a left edge of 8 leaves 8 on the right as well.
  for (const char* name : {"gb_GridReadOnlyColumns", "gb_ListTitles", "gb_InplaceSearch"}) {
    EXPECT_EQ(p.Get<TLineGroupBox>(name).Left(), 8) << name;
    EXPECT_EQ(p.Get<TLineGroupBox>(name).Width(), 700 - 16) << name;
  }
}

TEST(UserIntfPage, CaptionsAndControlsStartAsTheFormDescribesThem) {
  InterfacePage p;
  const std::pair<const char*, const char*> captions[] = {
      {"gb_GridReadOnlyColumns", "Колонки нередактируемой сетки"},
      {"gb_GridEditColumns", "Колонки редактируемой сетки"},
      {"lbl_EnabledForEditColumns", "Доступные для изменения"},
      {"lbl_DisabledForEditColumns", "Недоступные для изменения"},
      {"gb_Footer", "Нижний колонтитул сетки"},
      {"lbl_FooterColor", "Цвет фона"},
      {"lbl_FooterFontColor", "Цвет текста"},
      {"gb_FilterPanel", "Цвет панели неактуального фильтра (списки документов)"},
      {"gb_GridLines", "Линии сетки"},
      {"btnGridLinesColor_Reset", "По умолчанию"},
      {"gb_ListTitles", "Надписи в списках"},
      {"cbGridShowToolTips", "Показывать всплывающие подсказки в ячейках списков"},
      {"cbGridShowTitleToolTips", "Показывать всплывающие подсказки в заголовках списков"},
      {"cbGridMultilineTitles", "Размещать заголовки списков на нескольких строках"},
      {"gb_InplaceSearch", "Интервал между нажатиями клавиш при поиске в колонке (сек)"},
  };
  for (auto [name, caption] : captions) EXPECT_EQ(p.Get<TControl>(name).Caption(), QString::fromUtf8(caption)) << name;

  // Compared as a whole, so a missing flag fails as well as an extra one.
  const TColorBoxStyle style = cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor | cbPrettyNames;
  for (const char* name :
       {"clb_GridReadOnlyColumnsColor", "clb_EnabledForEditColumnsColor", "clb_DisabledForEditColumnsColor",
        "clb_FooterColor", "clb_FooterFontColor", "clb_FilterColor", "clbGridLinesColor"}) {
    EXPECT_EQ(p.Box(name).Style(), style) << name;
    EXPECT_TRUE(p.Box(name).Enabled()) << name;
  }
  for (const char* name : {"cbGridShowToolTips", "cbGridShowTitleToolTips", "cbGridMultilineTitles"})
    EXPECT_FALSE(p.Check(name).Checked()) << name;

  TNumberEdit& edit = p.SearchTimeOut();
  EXPECT_EQ(edit.Text(), QStringLiteral("0"));
  EXPECT_EQ(edit.Decimals(), 0);
  EXPECT_EQ(edit.MinValue(), 0);
  EXPECT_EQ(edit.MaxValue(), 10);
  edit.LineEditWidget()->selectAll();
  QTest::keyClicks(edit.LineEditWidget(), QStringLiteral("11"));  // the second key is refused
  EXPECT_EQ(edit.Value(), 1);
}
