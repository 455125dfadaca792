/*
 * Checks the conversion between GUID values and their braced text, and the comparison and hashing
 * of those values. Text goes through a throwing parser and an optional-returning one, which must
 * refuse the same inputs, and accepted text must survive the trip back. The identity test builds
 * on that round trip to get a second copy of a value and look it up in a hash set.
 */
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/sysutils/Exception.h"

namespace {

TEST(GuidText, ParsesIntoThePlatformLayoutAndFormatsBackInUpperCase) {
  const GUID guid = StringToGUID(QStringLiteral("{7e26f648-7C4E-4f92-9FB7-f16be2959cf1}"));
  // The first three groups are read as whole numbers, while Data4 takes the last two groups byte
  // by byte in text order: 9FB7 fills bytes 0 and 1 with 0x9F and 0xB7.
  EXPECT_EQ(guid.Data1, 0x7E26F648u);
  EXPECT_EQ(guid.Data2, 0x7C4Eu);
  EXPECT_EQ(guid.Data3, 0x4F92u);
  const std::uint8_t data4[8] = {0x9F, 0xB7, 0xF1, 0x6B, 0xE2, 0x95, 0x9C, 0xF1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(guid.Data4[i], data4[i]) << "byte " << i;
  EXPECT_EQ(GUIDToString(guid), QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"));
  EXPECT_EQ(guid, "{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"_guid);
}

TEST(GuidText, KeepsLeadingZeros) {
  const QString text = QStringLiteral("{00000001-0000-0000-C000-000000000046}");
  EXPECT_EQ(GUIDToString(StringToGUID(text)), text);
}

TEST(GuidText, RefusesAnythingButTheBracedForm) {
  // The entries with a shifted hyphen keep the correct total length, so a length check alone would
  // let them through.
  const QString rejected[] = {
      QString(),
      QStringLiteral("7E26F648-7C4E-4F92-9FB7-F16BE2959CF1"),
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1"),
      QStringLiteral("(7E26F648-7C4E-4F92-9FB7-F16BE2959CF1)"),
      QStringLiteral(" {7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"),
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1} "),
      QStringLiteral("{7E26F6487-C4E-4F92-9FB7-F16BE2959CF1}"),
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7F-16BE2959CF1}"),
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF}"),
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF11}"),
      QStringLiteral("{7G26F648-7C4E-4F92-9FB7-F16BE2959CF1}"),
      QStringLiteral("{+E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"),
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959CFА}"),  // Cyrillic А
      QStringLiteral("{7E26F648-7C4E-4F92-9FB7-F16BE2959C\u00F1}"),
  };
  for (const QString& text : rejected) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(TryStringToGUID(text).has_value());
    try {
      StringToGUID(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains(text));
    }
  }
}

TEST(GuidText, ALongRefusedTextIsQuotedOnlyInPart) {
  // The two braces and 100000 digits make the 100002 characters that the message must report.
  const QString text = u'{' + QString(100000, u'7') + u'}';
  try {
    StringToGUID(text);
    ADD_FAILURE() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_LT(e.Message().size(), 400);
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8("(всего символов: 100002)"))) << e.what();
  }
}

TEST(GuidIdentity, EveryByteCountsForEqualityOrderAndHash) {
  const GUID base = "{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"_guid;
  std::unordered_set<GUID> distinct{base};
  for (int byte = 0; byte < 16; ++byte) {
    GUID changed = base;
    // Flips the lowest bit of one byte, so each variant differs from the base in a single place.
    reinterpret_cast<std::uint8_t*>(&changed)[byte] ^= 0x01;
    EXPECT_NE(changed, base) << "byte " << byte;
    EXPECT_TRUE(changed < base || base < changed) << "byte " << byte;
    distinct.insert(changed);
  }
  // The base and its sixteen variants; a variant that compared equal to another element would not
  // be inserted and the count would fall short.
  EXPECT_EQ(distinct.size(), 17u);
  EXPECT_EQ(qHash(StringToGUID(GUIDToString(base))), qHash(base));
  EXPECT_TRUE(distinct.contains(StringToGUID(GUIDToString(base))));
}

}  // namespace
