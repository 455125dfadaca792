/*
 * One table drives four ASCII predicates: each row's text is decoded from UTF-8 and its four
 * answers are compared with the row's flags, so a change to one predicate is checked against the
 * shapes the others accept.
 */
#include <QString>
#include <gtest/gtest.h>

#include "platform/sysutils/AsciiForms.h"

namespace {

TEST(AsciiForms, AcceptOnlyTheirShapeAndNothingAroundIt) {
  struct Case {
    const char* text;
    // The last two carry length limits: "12345" passes as 1 to 5 digits and "123456" does not;
    // "deadBEEF" passes as 1 to 8 hex digits and "deadBEEF0" does not.
    bool identifier, word, digits1to5, hex1to8;
  };
  const Case cases[] = {
      {"Pelk2UserProp", true, true, false, false},
      {"_x1", true, true, false, false},
      {"1abc", false, true, false, true},
      {"12345", false, true, true, true},
      {"123456", false, true, false, true},
      {"0409", false, true, true, true},
      {"deadBEEF", true, true, false, true},
      {"deadBEEF0", true, true, false, false},
      {"", false, false, false, false},
      {"a b", false, false, false, false},
      {"abc\n", false, false, false, false},
      {"12\n", false, false, false, false},
      {"a.b", false, false, false, false},
      {"имя", false, false, false, false},
      {"１２", false, false, false, false},  // fullwidth digits are not ASCII
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(IsAsciiIdentifier(text), c.identifier) << c.text;
    EXPECT_EQ(IsAsciiWord(text), c.word) << c.text;
    EXPECT_EQ(IsAsciiDigits(text, 1, 5), c.digits1to5) << c.text;
    EXPECT_EQ(IsAsciiHexDigits(text, 1, 8), c.hex1to8) << c.text;
  }
}

}  // namespace
