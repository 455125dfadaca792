/*
 * These tests pin the text conversions and the quoting their errors rely on. The strict conversion
 * raises EConvertError with the rejected text in quotes, the defaulting one returns its fallback
 * instead, and QuotedInput keeps such messages short however long the input is.
 */
#include <gtest/gtest.h>

#include "platform/sysutils/Conversions.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

TEST(StrToInt, AcceptsSignedDecimalWithin32Bits) {
  // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int.
  const std::pair<const char*, int> cases[] = {
      {"0", 0},
      {"30", 30},
      {"-30", -30},
      {"+7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(StrToInt(QString::fromUtf8(text)), expected) << text;
}

TEST(StrToInt, RejectsAnythingElseQuotingTheText) {
  for (const char* text : {"", " 0", "0 ", "-", "+", "1.5", "abc", "2147483648", "-2147483649", "0x10", "１"}) {
    try {
      StrToInt(QString::fromUtf8(text));
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("'%1'").arg(QString::fromUtf8(text)))) << e.what();
    }
  }
}

TEST(StrToIntDef, FallsBackOnlyWhereStrictWouldRaise) {
  EXPECT_EQ(StrToIntDef(QString(), 1), 1);
  EXPECT_EQ(StrToIntDef(QStringLiteral("x"), 1), 1);
  EXPECT_EQ(StrToIntDef(QStringLiteral("2"), 1), 2);
  // Zero is a valid result and must not be mistaken for a failed conversion.
  EXPECT_EQ(StrToIntDef(QStringLiteral("0"), 1), 0);
}

TEST(AnsiLowerCase, LowersCyrillicAndLatin) {
  EXPECT_EQ(AnsiLowerCase(QStringLiteral("Через Общую ПАПКУ Ё")), QStringLiteral("через общую папку ё"));
  EXPECT_EQ(AnsiLowerCase(QStringLiteral("?")), QStringLiteral("?"));
}

TEST(IntToStr, WritesDecimalIncluding64Bit) {
  EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
  // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would change
  // the last digit.
  EXPECT_EQ(IntToStr(9007199254740993LL), QStringLiteral("9007199254740993"));
}

TEST(QuotedInput, QuotesShortTextWholeAndCutsLongTextSayingItsLength) {
  EXPECT_EQ(QuotedInput(QStringLiteral("abc")), QStringLiteral("'abc'"));
  const QString exact(kQuotedInputLimit, u'x');
  EXPECT_EQ(QuotedInput(exact), u'\'' + exact + u'\'');
  const QString huge(1'000'000, u'y');
  const QString quoted = QuotedInput(huge);
  EXPECT_LT(quoted.size(), 300);
  EXPECT_TRUE(quoted.startsWith(u'\'' + QString(kQuotedInputLimit, u'y') + QStringLiteral("…'")));
  EXPECT_TRUE(quoted.contains(QString::fromUtf8("всего символов: 1000000"))) << quoted.toStdString();
  // A pair of surrogates straddling the cut is left out whole.
  QString emoji = QString(kQuotedInputLimit - 1, u'a') + QString::fromUtf8("😀") + QStringLiteral("tail");
  EXPECT_FALSE(QuotedInput(emoji).contains(QChar(QChar::ReplacementCharacter)));
  // The first kQuotedInputLimit + 1 characters are the opening quote, the kQuotedInputLimit - 1
  // letters and one more, which would be the high half of the emoji if the cut had split it.
  EXPECT_FALSE(QuotedInput(emoji).left(kQuotedInputLimit + 1).back().isHighSurrogate());
}

TEST(StrToInt, QuotesAHugeTextOnlyInPart) {
  try {
    StrToInt(QString(500'000, u'9'));
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_LT(e.Message().size(), 400);
  }
}
