#include <QString>
#include <gtest/gtest.h>

#include "platform/sysutils/CaseFold.h"

namespace {

// The quick way must give Qt's answers, outside ASCII too (where it hands over to Qt).
TEST(CaseFold, AnswersAsQtDoes) {
  const char* const texts[] = {
      "",        "Caption", "caption", "CAPTION", "Captio", "Caption1",   "caption1",    "_x[]@`{",
      "_X[]@`{", "Имя",     "имя",     "ИМЯ",     "Имя2",   "kelvin",     "\u212Aelvin",  // KELVIN SIGN folds to k
      "straße",  "STRASSE", "ǅ",       "ǆ",       "Ǆ",      "\U0001D400", "a\U0001D400",
  };
  for (const char* a : texts) {
    const QString x = QString::fromUtf8(a);
    EXPECT_EQ(CaseFolded(x), x.toCaseFolded()) << a;
    for (const char* b : texts) {
      const QString y = QString::fromUtf8(b);
      EXPECT_EQ(SameTextIgnoringCase(x, y), x.compare(y, Qt::CaseInsensitive) == 0) << a << " / " << b;
    }
  }
}

TEST(CaseFold, FoldedTextIsHandedBackShared) {
  const QString folded = QString::fromLatin1("caption_1");
  EXPECT_EQ(CaseFolded(folded).constData(), folded.constData());
  const QString unfolded = QString::fromLatin1("Caption_1");
  EXPECT_NE(CaseFolded(unfolded).constData(), unfolded.constData());
}

}  // namespace
