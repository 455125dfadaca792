/*
 * Checks the document properties page against ClientParams: plain booleans that each have a box,
 * and one integer timeout that the page splits into a switch and a wait time. The sign of the
 * timeout is the switch and its magnitude the number in the edit, so 30 shows as on with 30 and
 * -30 as off with 30. LoadProps brings the store to the controls and SaveProps takes them back;
 * some tests change the store in between, so that a save which writes nothing is noticed. The
 * switch also enables or disables the wait time and the process window box, without changing what
 * they hold.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

#include "host/ui/NumberEdit.h"
#include "pages/DocProp_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {

// Where a person clicks a check box: on its square, whatever the width of the box.
void TypeInto(TNumberEdit& edit, const char* text) {
  // Ctrl+A selects the old number so that the keys replace it; typing through the inner line edit
  // takes the route of real key presses.
  QTest::keyClick(edit.LineEditWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit.LineEditWidget(), QString::fromLatin1(text));
}

struct DocPage : PageOnForm<Tfr_DocProp> {
  StoresForTest stores;
  TCheckBox& Box(const char* name) const { return Get<TCheckBox>(name); }
  TCheckBox& Async() const { return Box("chk_DocAsyncMode"); }
  TCheckBox& ProcessWindow() const { return Box("chk_ShowProccessJob"); }
  TNumberEdit& WaitTime() const { return Get<TNumberEdit>("edtDocAsyncMode"); }
};

// Every boolean of the page: its box and the store value it carries.
struct BoolValue {
  const char* box;
  // Pointers to members let one loop drive every accessor; calling one needs the parentheses in
  // (ClientParams().*v.get)(), as .* binds looser than the call.
  bool (TClientParams::*get)() const;
  void (TClientParams::*set)(bool);
};
// chk_DocAsyncMode is left out because no boolean stands behind it: its state comes from the sign
// of the timeout. A new boolean box on the page needs a row here to be covered.
const BoolValue kBoolValues[] = {
    {"chk_DocumentLog", &TClientParams::GetDocumentLog, &TClientParams::SetDocumentLog},
    {"chk_DocumentTaskLog", &TClientParams::GetDocumentTaskLog, &TClientParams::SetDocumentTaskLog},
    {"chk_SaveDocLogToFile", &TClientParams::GetSaveDocLogToFile, &TClientParams::SetSaveDocLogToFile},
    {"chk_ShowDocNumberIfItIsChangedByServer", &TClientParams::GetShowDocNumberIfItIsChangedByServer,
     &TClientParams::SetShowDocNumberIfItIsChangedByServer},
    {"chk_ShowCreatedDocuments", &TClientParams::GetShowCreatedDocuments, &TClientParams::SetShowCreatedDocuments},
    {"chk_RequireConfirmForAloneAction", &TClientParams::GetRequireConfirmForAloneAction,
     &TClientParams::SetRequireConfirmForAloneAction},
    {"chk_RequireConfirmForTaskAction", &TClientParams::GetRequireConfirmForTackAction,
     &TClientParams::SetRequireConfirmForTackAction},
    {"chkAutoSaveDocBeforeAction", &TClientParams::GetAutoSaveDocBeforeAction,
     &TClientParams::SetAutoSaveDocBeforeAction},
    {"chk_ShowProccessJob", &TClientParams::GetShowProcessJobForm, &TClientParams::SetShowProcessJobForm},
};

void StoreAllBools(bool value) {
  for (const BoolValue& v : kBoolValues) (ClientParams().*v.set)(value);
}

}  // namespace

TEST(DocPropPage, EachStoredBooleanShowsOnItsOwnBoxAndGoesBackToItsOwnValue) {
  // One value at a time is true and the others false, so a box wired to a neighbour's accessor
  // shows as two mismatches: the wrong box on and the right one off.
  for (const BoolValue& only : kBoolValues) {
    DocPage p;
    StoreAllBools(false);
    (ClientParams().*only.set)(true);
    ClientParams().SetDocExecutionTimeout(30);
    p.page->LoadProps();
    for (const BoolValue& v : kBoolValues)
      EXPECT_EQ(p.Box(v.box).Checked(), v.box == only.box) << "stored " << only.box << ", shown on " << v.box;

    // With everything set to true first, a value that SaveProps forgets stays true and fails in
    // the rounds where its box is off.
    StoreAllBools(true);
    p.page->SaveProps();
    for (const BoolValue& v : kBoolValues)
      EXPECT_EQ((ClientParams().*v.get)(), v.box == only.box)
          << "box " << only.box << ", written to the value of " << v.box;
  }
}

TEST(DocPropPage, TimeoutSignIsTheSwitchAndMagnitudeTheWaitTime) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    int stored;
    bool async;
    int shown;
  };
  // Zero has no sign to carry the switch, so it loads as off with 0. The largest int and its
  // negative both fit, while negating the smallest 32-bit value would give 2147483648, one more
  // than the type holds.
  const Case cases[] = {
      {30, true, 30},
      {-30, false, 30},
      {0, false, 0},
      {1, true, 1},
      {-1, false, 1},
      {kMax, true, kMax},
      {-kMax, false, kMax},
      // The one magnitude 32 bits cannot hold stays as it is, so it still comes back unchanged.
      {kMin, false, kMin},
  };
  for (const Case& c : cases) {
    for (const bool processWindow : {false, true}) {
      DocPage p;
      ClientParams().SetDocExecutionTimeout(c.stored);
      ClientParams().SetShowProcessJobForm(processWindow);
      p.page->LoadProps();
      EXPECT_EQ(p.Async().Checked(), c.async) << c.stored;
      EXPECT_EQ(p.WaitTime().Value(), c.shown) << c.stored;
      EXPECT_EQ(p.WaitTime().Enabled(), c.async) << c.stored;
      EXPECT_EQ(p.ProcessWindow().Enabled(), c.async) << c.stored;
      EXPECT_EQ(p.ProcessWindow().Checked(), processWindow) << "loaded also while disabled, " << c.stored;
      EXPECT_TRUE(p.Get<TLabel>("lblDocAsyncMode").Enabled());

      // 12345 is in none of the cases, and the inverted flag differs from the loaded one, so the
      // equal values below must come from SaveProps.
      ClientParams().SetDocExecutionTimeout(12345);
      ClientParams().SetShowProcessJobForm(!processWindow);
      p.page->SaveProps();
      EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), c.stored) << "OK without changes";
      EXPECT_EQ(ClientParams().GetShowProcessJobForm(), processWindow) << "saved also while disabled, " << c.stored;
    }
  }
}

TEST(DocPropPage, SwitchingOnOverZeroStoresZeroSoTheNextOpeningShowsItOff) {
  DocPage p;
  ClientParams().SetDocExecutionTimeout(0);
  p.page->LoadProps();
  ClickIndicator(p.Async());
  ASSERT_TRUE(p.Async().Checked());
  EXPECT_TRUE(p.WaitTime().Enabled());
  EXPECT_TRUE(p.ProcessWindow().Enabled());
  // The switch counts as +1 and the wait time is 0, so the product stored is 0, which a load reads
  // as off.
  p.page->SaveProps();
  EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), 0);

  // A second DocPage would bring a StoresForTest of its own, so the bare page is used to read what
  // p has saved.
  PageOnForm<Tfr_DocProp> next;  // over the same stores
  next.page->LoadProps();
  EXPECT_FALSE(next.Get<TCheckBox>("chk_DocAsyncMode").Checked());
  EXPECT_FALSE(next.Get<TNumberEdit>("edtDocAsyncMode").Enabled());
}

TEST(DocPropPage, SwitchingOffDisablesButKeepsTheWaitTimeAndTheProcessWindow) {
  DocPage p;
  ClientParams().SetDocExecutionTimeout(30);
  ClientParams().SetShowProcessJobForm(true);
  p.page->LoadProps();
  ClickIndicator(p.Async());
  EXPECT_FALSE(p.Async().Checked());
  EXPECT_FALSE(p.WaitTime().Enabled());
  EXPECT_FALSE(p.ProcessWindow().Enabled());
  EXPECT_EQ(p.WaitTime().Value(), 30);
  EXPECT_TRUE(p.ProcessWindow().Checked());
  ClickIndicator(p.ProcessWindow());
  EXPECT_TRUE(p.ProcessWindow().Checked()) << "a disabled box takes no click";

  p.page->SaveProps();
  // Off turns 30 into -30, so the wait time survives in the store and returns when the page is
  // opened again.
  EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), -30);
  EXPECT_TRUE(ClientParams().GetShowProcessJobForm());
}

TEST(DocPropPage, TypedWaitTimeIsStoredWithTheSignOfTheSwitch) {
  DocPage p;
  ClientParams().SetDocExecutionTimeout(-30);
  p.page->LoadProps();
  // The stored -30 opens with the edit disabled, so the switch has to be clicked before typing.
  ClickIndicator(p.Async());
  TypeInto(p.WaitTime(), "45");
  ASSERT_EQ(p.WaitTime().Text(), QStringLiteral("45"));
  p.page->SaveProps();
  EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), 45);

  ClickIndicator(p.Async());
  p.page->SaveProps();
  EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), -45);

  // The edit has no lower bound: a negative wait time is multiplied by the switch like any other.
  ClickIndicator(p.Async());
  TypeInto(p.WaitTime(), "-5");
  p.page->SaveProps();
  EXPECT_EQ(ClientParams().GetDocExecutionTimeout(), -5);
}

TEST(DocPropPage, ProcessWindowBoxRunsTheSwitchRuleWhichChangesNoValue) {
  DocPage p;
  ClientParams().SetDocExecutionTimeout(30);
  ClientParams().SetShowProcessJobForm(false);
  p.page->LoadProps();
  ClickIndicator(p.ProcessWindow());
  EXPECT_TRUE(p.ProcessWindow().Checked());
  EXPECT_TRUE(p.ProcessWindow().Enabled());
  EXPECT_TRUE(p.WaitTime().Enabled());
  EXPECT_TRUE(p.Async().Checked());

  // The rule runs from this box too: an edit enabled against the switch is put right by it.
  ClickIndicator(p.Async());
  // SetEnabled goes round the switch and sets up a state that contradicts it.
  p.WaitTime().SetEnabled(true);
  // Set from code because the box is disabled now and takes no click; it was checked by the
  // earlier click, so this is a real change that triggers the rule.
  p.ProcessWindow().SetChecked(false);
  EXPECT_FALSE(p.WaitTime().Enabled());
}

TEST(DocPropPage, FormStartsUncheckedAndEnabledAndTakesNoUserProperty) {
  DocPage p;
  for (const BoolValue& v : kBoolValues) {
    EXPECT_FALSE(p.Box(v.box).Checked()) << v.box;
    EXPECT_TRUE(p.Box(v.box).Enabled()) << v.box;
  }
  EXPECT_FALSE(p.Async().Checked());
  EXPECT_EQ(p.WaitTime().Text(), QStringLiteral("0"));
  EXPECT_EQ(p.WaitTime().Decimals(), 0);
  EXPECT_FALSE(p.WaitTime().MinValue().has_value());
  EXPECT_FALSE(p.WaitTime().MaxValue().has_value());
  EXPECT_TRUE(p.WaitTime().Enabled());

  // The list comes back as it went in: this page keeps its values in ClientParams and asks for no
  // user property.
  EXPECT_EQ(p.Names({QStringLiteral("Documents.ShowDeletedDocuments")}),
            TStrings{QStringLiteral("Documents.ShowDeletedDocuments")});
  EXPECT_EQ(p.Saved().Count(), 0);
}

TEST(DocPropPage, CaptionsTabOrderAndLayout) {
  DocPage p;
  // The double spaces and the trailing space belong to the texts and are compared as well.
  const std::pair<const char*, const char*> captions[] = {
      {"gbDocumentLog", "Журнал обработки"},
      {"chk_DocumentLog", "Вести журнал для одиночных заданий"},
      {"chk_DocumentTaskLog", "Вести журнал при пакетной обработке"},
      {"chk_SaveDocLogToFile", "Сохранять журнал в файле"},
      {"gbInformation", "Информация"},
      {"chk_ShowDocNumberIfItIsChangedByServer", "Показывать номер документа, если сервер изменил его"},
      {"chk_ShowCreatedDocuments", "Показывать документы после создания"},
      {"gbConfirmations", "Подтверждения"},
      {"chk_RequireConfirmForAloneAction", "Требовать подтверждение для  одиночных заданий"},
      {"chk_RequireConfirmForTaskAction", "Требовать подтверждение для  группового задания"},
      {"chkAutoSaveDocBeforeAction", "Автоматически сохранять документ перед обработкой"},
      {"gbDocProcessing", "Обработка документов"},
      {"chk_DocAsyncMode", "Переходить в асинхронный режим"},
      {"lblDocAsyncMode", "Время ожидания (секунд):"},
      {"chk_ShowProccessJob", "Отображать процесс обработки в отдельном окне "},
  };
  for (auto [name, caption] : captions) EXPECT_EQ(p.Get<TControl>(name).Caption(), QString::fromUtf8(caption)) << name;

  QStringList visited;
  // Dropping the page and its direct children leaves the controls inside the groups, in the order
  // Tab visits them.
  for (TWinControl* control : p.form->TabOrderList())
    if (control->Parent() != p.page && control != p.page) visited << control->Name();
  EXPECT_EQ(visited,
            (QStringList{"chk_DocumentLog", "chk_DocumentTaskLog", "chk_SaveDocLogToFile",
                         "chk_ShowDocNumberIfItIsChangedByServer", "chk_ShowCreatedDocuments",
                         "chk_RequireConfirmForAloneAction", "chk_RequireConfirmForTaskAction",
                         "chkAutoSaveDocBeforeAction", "chk_DocAsyncMode", "edtDocAsyncMode", "chk_ShowProccessJob"}));

  // The wait time sits on one line with its label, right after it.
  const QRect label = p.Get<TLabel>("lblDocAsyncMode").BoundsRect(), edit = p.WaitTime().BoundsRect();
  EXPECT_LT(label.right(), edit.left());
  EXPECT_TRUE(label.top() >= edit.top() && label.bottom() <= edit.bottom());

  EXPECT_EQ(p.page->Constraints().MinWidth, 472);
  EXPECT_EQ(p.page->Constraints().MinHeight, 311);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "DocProp");

  // Groups take the page's width; their boxes follow the right edge.
  const int boxWidth = p.Box("chk_DocumentLog").Width();
  p.page->SetWidth(p.page->Width() + 150);
  for (const char* group : {"gbDocumentLog", "gbInformation", "gbConfirmations", "gbDocProcessing"})
    EXPECT_EQ(p.Get<TLineGroupBox>(group).Width(), p.page->Width()) << group;
  EXPECT_EQ(p.Box("chk_DocumentLog").Width(), boxWidth + 150);

  // At its minimum the page still holds every group whole.
  p.page->SetBounds(0, 0, 472, 311);
  // 472 by 311 are the minimum constraints checked above, so this is the tightest layout the page
  // allows.
  ExpectTidyLayout(*p.page);
}
