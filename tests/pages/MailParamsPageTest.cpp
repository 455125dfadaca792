/*
 * Checks how the mail page moves the check interval between the client parameters and its number
 * edit. LoadProps fills the edit from the store and SaveProps writes the edit's number back, so
 * each case sets the store, loads, possibly types, saves and reads the store again. The last test
 * covers the form's initial state and layout.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "host/ui/NumberEdit.h"
#include "pages/MailParams_Frame.h"
#include "tests/support/PageHarness.h"

using namespace client_pages;

namespace {
struct MailPage : PageOnForm<Tfr_MailParams> {
  StoresForTest stores;
  TNumberEdit& Interval() const { return Get<TNumberEdit>("edtTimeInterval"); }
  // Selecting everything first lets the first key replace the loaded number instead of joining it.
  void Type(const QString& keys) const {
    Interval().LineEditWidget()->selectAll();
    QTest::keyClicks(Interval().LineEditWidget(), keys);
  }
};
}  // namespace

TEST(MailParamsPage, ShowsTheStoredIntervalAndWritesItBackUnchanged) {
  // A value outside the edit's range, set by the program, is kept as it is.
  for (int stored : {0, 1, 15, 2147483647, -5}) {
    MailPage p;
    ClientParams().SetCheckMailTimeInterval(stored);
    p.page->LoadProps();
    EXPECT_EQ(p.Interval().Text(), QString::number(stored));
    // A different number in the store proves that SaveProps wrote the value back.
    ClientParams().SetCheckMailTimeInterval(12345);
    p.page->SaveProps();
    EXPECT_EQ(ClientParams().GetCheckMailTimeInterval(), stored);
  }
}

TEST(MailParamsPage, TheUserTypesAnyIntervalThatFitsTheStore) {
  // Keys that do not fit are dropped one by one: the tenth digit of 2147483648 would pass the
  // maximum, leaving 214748364, while "-1" loses its sign and "1.5" its point.
  const std::pair<const char*, int> cases[] = {
      {"30", 30}, {"0", 0}, {"2147483647", 2147483647}, {"2147483648", 214748364}, {"-1", 1}, {"1.5", 15}};
  for (auto [keys, saved] : cases) {
    MailPage p;
    p.page->LoadProps();
    p.Type(QString::fromLatin1(keys));
    p.page->SaveProps();
    EXPECT_EQ(ClientParams().GetCheckMailTimeInterval(), saved) << keys;
  }
}

TEST(MailParamsPage, FormHoldsTheLabelAndTheEditAsDescribed) {
  MailPage p;
  EXPECT_EQ(p.Get<TLabel>("lbl_TimeInterval").Caption(), QStringLiteral("Интервал проверки почты (мин)"));
  EXPECT_EQ(p.Interval().Text(), QStringLiteral("0"));
  EXPECT_EQ(p.Interval().Decimals(), 0);
  EXPECT_EQ(p.Interval().MinValue(), 0);
  EXPECT_EQ(p.Interval().MaxValue(), 2147483647);
  EXPECT_EQ(p.page->Constraints().MinWidth, 0);
  EXPECT_EQ(p.page->Constraints().MinHeight, 0);
  // The label sits above the edit at the top left, in no group.
  const TLabel& label = p.Get<TLabel>("lbl_TimeInterval");
  EXPECT_EQ(label.Parent(), p.page);
  EXPECT_EQ(p.Interval().Parent(), p.page);
  EXPECT_LT(label.Top() + label.Height(), p.Interval().Top());
  EXPECT_LE(label.Left(), 8);
  ExpectTidyLayout(*p.page);
  Render(p.form->Widget(), "MailParams");
}
