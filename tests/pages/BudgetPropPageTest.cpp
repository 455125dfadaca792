/*
 * Checks a settings page with three check boxes against the client parameters they show. Values go
 * from the parameters into the boxes on LoadProps and back on SaveProps, which stands for the
 * dialog's OK; clicks in between must touch only the boxes. BudgetValues carries all three flags
 * at once, so that stored and shown states can be compared whole. The last tests cover the
 * captions, the tab order and how the layout follows the page's width.
 */
#include <QAbstractButton>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "pages/Pelk2BudgetProp_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

struct BudgetValues {
  bool dotCodes, editorLog, nullReceiverAsIncome;
  bool operator==(const BudgetValues&) const = default;
};

// Lets a failed comparison print the three flags by name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const BudgetValues& v) {
  return out << "{dots " << v.dotCodes << ", log " << v.editorLog << ", null receiver " << v.nullReceiverAsIncome
             << "}";
}

void Store(const BudgetValues& v) {
  TPelk2ClientParams& p = Pelk2ClientParams();
  p.SetDisplayDotInCodes(v.dotCodes);
  p.SetBudgetEditorLog(v.editorLog);
  p.SetNullReceiverAsIncomeForSplitting(v.nullReceiverAsIncome);
}

BudgetValues Stored() {
  const TPelk2ClientParams& p = Pelk2ClientParams();
  return {p.GetDisplayDotInCodes(), p.GetBudgetEditorLog(), p.GetNullReceiverAsIncomeForSplitting()};
}

const char* const kBoxes[] = {"chk_DotCodes", "chk_BudgetEditorLog", "chk_NullRecAsIncomeForSplit"};

// The base is built before the stores member and destroyed after it, so the page already exists
// when the test's stores are installed. Tests therefore call Store and then LoadProps once the
// whole object is ready.
struct BudgetPage : PageOnForm<Tfr_Pelk2BudgetProp> {
  StoresForTest stores;
  TCheckBox& Box(const char* name) const { return Get<TCheckBox>(name); }
  BudgetValues Shown() const {
    return {Box("chk_DotCodes").Checked(), Box("chk_BudgetEditorLog").Checked(),
            Box("chk_NullRecAsIncomeForSplit").Checked()};
  }
};

}  // namespace

TEST(BudgetPropPage, ShowsEachStoredCombinationAndOkWritesAllThreeBack) {
  for (int bits = 0; bits < 8; ++bits) {
    // Each bit is one box: 5 is binary 101, so dots and null receiver are on and the log is off.
    // Before saving, all three stored flags are inverted, so any box that was not written back
    // shows up as a difference.
    const BudgetValues stored{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    BudgetPage p;
    Store(stored);
    p.page->LoadProps();
    EXPECT_EQ(p.Shown(), stored);
    for (const char* name : kBoxes) EXPECT_TRUE(p.Box(name).Enabled()) << name << " with " << stored;

    // OK without a change still writes every value: something else changed the store meanwhile.
    Store({!stored.dotCodes, !stored.editorLog, !stored.nullReceiverAsIncome});
    p.page->SaveProps();
    EXPECT_EQ(Stored(), stored);
  }
}

TEST(BudgetPropPage, UserChangeOutlivesTreeSelectionChangesAndOnlyOkStoresIt) {
  BudgetPage p;
  Store({true, true, false});
  p.page->LoadProps();
  p.page->AfterShow();  // the dialog has appeared
  ClickIndicator(p.Box("chk_BudgetEditorLog"));
  ClickIndicator(p.Box("chk_NullRecAsIncomeForSplit"));
  // Stops here if a click missed its indicator, since the checks below would then prove nothing
  // about keeping a change. The dots box is left alone to show that it stays as loaded.
  ASSERT_EQ(p.Shown(), (BudgetValues{true, false, true}));

  // AfterShow runs on each selection, so it must not reload the boxes from the store: that would
  // bring back {true, true, false} and lose the clicks.
  p.page->AfterShow();  // another node selected
  p.page->AfterShow();  // and this one again
  EXPECT_EQ(p.Shown(), (BudgetValues{true, false, true}));
  EXPECT_EQ(Stored(), (BudgetValues{true, true, false})) << "nothing is stored before OK";

  p.page->SaveProps();
  EXPECT_EQ(Stored(), (BudgetValues{true, false, true}));
}

TEST(BudgetPropPage, CancelledChangesLeaveTheStoreForTheNextOpening) {
  // Held apart from the pages, because both openings must see the same stores. A BudgetPage would
  // bring new ones each time.
  StoresForTest stores;
  Store({false, true, true});
  {
    PageOnForm<Tfr_Pelk2BudgetProp> p;
    p.page->LoadProps();
    for (const char* name : kBoxes) ClickIndicator(p.Get<TCheckBox>(name));
    ASSERT_FALSE(p.Get<TCheckBox>("chk_BudgetEditorLog").Checked());
  }  // closed without OK
  EXPECT_EQ(Stored(), (BudgetValues{false, true, true}));
  PageOnForm<Tfr_Pelk2BudgetProp> next;
  next.page->LoadProps();
  EXPECT_TRUE(next.Get<TCheckBox>("chk_BudgetEditorLog").Checked());
  EXPECT_TRUE(next.Get<TCheckBox>("chk_NullRecAsIncomeForSplit").Checked());
  EXPECT_FALSE(next.Get<TCheckBox>("chk_DotCodes").Checked());
}

TEST(BudgetPropPage, KeepsNothingOnTheServer) {
  BudgetPage p;
  // The list comes back with nothing added, so the page asks the server for no values of its own.
  // Values loaded for others must not move its boxes, and it hands back none to save.
  EXPECT_EQ(p.Names({QStringLiteral("Documents.ShowDeletedDocuments")}),
            TStrings{QStringLiteral("Documents.ShowDeletedDocuments")});

  Store({true, false, true});
  p.page->LoadProps();
  TStringValueList loaded;
  loaded.SetValue(QStringLiteral("Documents.ShowDeletedDocuments"), QStringLiteral("0"));
  p.page->SetUserProps(loaded);
  EXPECT_EQ(p.Shown(), (BudgetValues{true, false, true}));
  EXPECT_EQ(p.Saved().Count(), 0);
}

TEST(BudgetPropPage, TwoGroupsAcrossThePageWithTheirBoxesInOrder) {
  BudgetPage p;
  const std::pair<const char*, const char*> captions[] = {
      {"gb_Budgets", "Бюджеты"},
      {"chk_DotCodes", "Показывать бюджетные коды с точками"},
      {"chk_BudgetEditorLog", "Вести журнал изменений в бюджетных редакторах"},
      {"gb_IncomeBudget", "Бюджет доходов"},
      {"chk_NullRecAsIncomeForSplit", "Показывать \"не заданного получателя\" как нераспределенные доходы"},
  };
  for (auto [name, caption] : captions) EXPECT_EQ(p.Get<TControl>(name).Caption(), QString::fromUtf8(caption)) << name;
  for (const char* name : kBoxes) {
    EXPECT_FALSE(p.Box(name).Checked()) << name;
    EXPECT_TRUE(p.Box(name).Enabled()) << name;
    EXPECT_TRUE(p.Box(name).Visible()) << name;
  }
  EXPECT_EQ(p.Box("chk_DotCodes").Parent(), &p.Get<TLineGroupBox>("gb_Budgets"));
  EXPECT_EQ(p.Box("chk_BudgetEditorLog").Parent(), &p.Get<TLineGroupBox>("gb_Budgets"));
  EXPECT_EQ(p.Box("chk_NullRecAsIncomeForSplit").Parent(), &p.Get<TLineGroupBox>("gb_IncomeBudget"));
  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  EXPECT_EQ(p.page->Constraints().MinHeight, 0);

  const TLineGroupBox& budgets = p.Get<TLineGroupBox>("gb_Budgets");
  const TLineGroupBox& income = p.Get<TLineGroupBox>("gb_IncomeBudget");
  EXPECT_LE(budgets.Top() + budgets.Height(), income.Top()) << "one under the other";

  const QStringList tabOrder = {"chk_DotCodes", "chk_BudgetEditorLog", "chk_NullRecAsIncomeForSplit"};
  QStringList visited;
  // The form's list may hold other controls, so only the three boxes are kept, in the order the
  // Tab key reaches them.
  for (TWinControl* control : p.form->TabOrderList())
    if (tabOrder.contains(control->Name())) visited << control->Name();
  EXPECT_EQ(visited, tabOrder);

  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "Pelk2BudgetProp");
}

TEST(BudgetPropPage, TheLongCaptionWrapsOntoTwoLinesAndStretchesWithThePage) {
  BudgetPage p;
  const TCheckBox& wrapped = p.Box("chk_NullRecAsIncomeForSplit");
  const QAbstractButton* widget = wrapped.ButtonWidget();
  EXPECT_TRUE(wrapped.WordWrap());
  // The wrapping shows as a line break within the button's text, so one break means two lines.
  // Without it, the check for a single line after widening would pass for nothing.
  ASSERT_EQ(widget->text().count(u'\n'), 1) << "two lines at the design width";
  EXPECT_GE(wrapped.Height(), 2 * QFontMetrics(widget->font()).height()) << "both lines have room";

  // Read before resizing, as the later checks measure growth from these widths. The page starts
  // 488 wide, so at 700 it has grown by 212; the log box and the wrapped box must take all of
  // that, the dots box none.
  const int dotWidth = p.Box("chk_DotCodes").Width();
  const int logWidth = p.Box("chk_BudgetEditorLog").Width();
  const int wrappedWidth = wrapped.Width();
  p.form->SetClientWidth(700);
  p.page->SetWidth(700);
  const int grown = 700 - 488;
  for (const char* name : {"gb_Budgets", "gb_IncomeBudget"}) {
    EXPECT_EQ(p.Get<TLineGroupBox>(name).Left(), 0) << name;
    EXPECT_EQ(p.Get<TLineGroupBox>(name).Width(), 700) << name << " reaches the right edge";
  }
  EXPECT_EQ(p.Box("chk_DotCodes").Width(), dotWidth);
  EXPECT_EQ(p.Box("chk_BudgetEditorLog").Width(), logWidth + grown);
  EXPECT_EQ(wrapped.Width(), wrappedWidth + grown);
  EXPECT_EQ(widget->text().count(u'\n'), 0) << "one line once there is room";
  ExpectTidyLayout(*p.page);
}
