/*
 * Checks how TNumberEdit applies its bounds to the two ways a value arrives. A value set by the
 * program is kept exactly, even outside MinValue and MaxValue, while typed keys go through the
 * line edit, which refuses those that would break a limit. EditOnForm gives each test its own
 * shown form, and Type selects the old text first so that accepted keys replace it.
 */
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "host/ui/NumberEdit.h"
#include "platform/vcl/Forms.h"

namespace {
struct EditOnForm {
  TOwned<TForm> form{new TForm(nullptr)};
  TNumberEdit* edit = new TNumberEdit(form.get());
  EditOnForm() {
    edit->SetParent(form.get());
    form->Show();
  }
  void Type(const char* keys) {
    edit->LineEditWidget()->selectAll();
    QTest::keyClicks(edit->LineEditWidget(), QString::fromLatin1(keys));
  }
};
}  // namespace

TEST(NumberEdit, KeepsProgramValuesOutsideTheBounds) {
  EditOnForm f;
  f.edit->SetMinValue(0);
  f.edit->SetMaxValue(10);
  for (int value : {-30, 0, 10, 11, 2147483647, -2147483647 - 1}) {
    f.edit->SetValue(value);
    EXPECT_EQ(f.edit->Value(), value);
    EXPECT_EQ(f.edit->Text(), QString::number(value));
  }
}

TEST(NumberEdit, KeepsTypedValuesWithinTheBounds) {
  EditOnForm f;
  f.edit->SetMinValue(0);
  f.edit->SetMaxValue(10);
  // Refused keys leave the text as it was.
  const std::pair<const char*, int> cases[] = {{"7", 7}, {"10", 10}, {"11", 1}, {"-3", 3}, {"abc", 3}};
  // The cases share one edit, so order matters: "11" keeps its first 1, and "abc" leaves the 3
  // typed before it.
  for (auto [keys, expected] : cases) {
    f.Type(keys);
    EXPECT_EQ(f.edit->Value(), expected) << keys;
  }
}

TEST(NumberEdit, UnboundedTakesNegativeAndEmptyReadsAsZero) {
  EditOnForm f;
  f.Type("-45");
  EXPECT_EQ(f.edit->Value(), -45);
  f.edit->SetText(QString());
  EXPECT_EQ(f.edit->Value(), 0);
  f.Type("99999999999");  // refused past the 32-bit range
  // Nine nines fit; a tenth would exceed 2147483647, so the last two keys are dropped.
  EXPECT_EQ(f.edit->Value(), 999999999);
}

TEST(NumberEdit, TypedValueUnderTheLowestCountsAsTheLowest) {
  EditOnForm f;
  f.edit->SetMinValue(5);
  f.Type("3");
  EXPECT_EQ(f.edit->Value(), 5);
}
