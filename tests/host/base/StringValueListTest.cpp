/*
 * Pins down an ordered list of named values: setting, look-up without regard to case, index
 * access, copying and the text form. Text writes a "name=value" line per entry and SetText reads
 * such lines back, and the rules for names follow from that round trip. Many tests compare a whole
 * list at once through Dump, which shows order and spelling as well as values. A short check of
 * BoolTo01Str closes the set.
 */
#include "host/base/StringValueList.h"

#include <gtest/gtest.h>

#include "host/base/BoolTo01Str.h"
#include "platform/sysutils/Exception.h"
#include "tests/support/Text.h"

namespace {

// "name=value" per entry, in list order, read through the index accessors.
QString Dump(const TStringValueList& list) {
  QStringList parts;
  for (int i = 0; i < list.Count(); ++i) parts << list.Names(i) + u'=' + list.ValueFromIndex(i);
  return parts.join(u'|');
}

TEST(StringValueList, SettingANameAgainReplacesTheValueInPlace) {
  TStringValueList list;
  list.SetValue(Q("a"), Q("1"));
  list.SetValue(Q("b"), Q("2"));
  list.SetValue(Q("c"), Q("3"));
  // The second b keeps index 1, so c must still be found at index 2 afterwards.
  list.SetValue(Q("b"), Q("20"));
  EXPECT_EQ(Dump(list), Q("a=1|b=20|c=3"));
  EXPECT_EQ(list.Value(Q("b")), Q("20"));
  EXPECT_EQ(list.IndexOfName(Q("c")), 2);
}

// Uses Cyrillic names beside Latin ones because folding only ASCII letters would pass the first
// pair and fail the second.
TEST(StringValueList, NamesMatchIgnoringCaseAndKeepTheirFirstSpelling) {
  TStringValueList list;
  list.SetValue(Q("Documents.ShowDeletedDocuments"), Q("1"));
  list.SetValue(Q("Папка.Экспорт"), Q("/a"));
  list.SetValue(Q("DOCUMENTS.showdeleteddocuments"), Q("0"));
  list.SetValue(Q("папка.ЭКСПОРТ"), Q("/b"));
  EXPECT_EQ(Dump(list), Q("Documents.ShowDeletedDocuments=0|Папка.Экспорт=/b"));
  EXPECT_EQ(list.Value(Q("documents.SHOWDELETEDDOCUMENTS")), Q("0"));
  EXPECT_EQ(list.Value(Q("ПАПКА.экспорт")), Q("/b"));
}

// Value returns an empty string in both cases; only IndexOfName tells them apart, with -1 for the
// absent name.
TEST(StringValueList, AnAbsentNameReadsEmptyAndAnEmptyValueIsKept) {
  TStringValueList list;
  EXPECT_EQ(list.Value(Q("missing")), QString());
  EXPECT_EQ(list.IndexOfName(Q("missing")), -1);
  list.SetValue(Q("Kept"), QString());
  list.SetValue(Q("Other"), Q("x"));
  list.SetValue(Q("Other"), QString());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOfName(Q("kept")), 0);
  EXPECT_EQ(list.Text(), Q("Kept=\nOther=\n"));
}

// A name "a=b" with value x would be written as "a=b=x" and read back as a with value "b=x"; a
// line break would cut the entry in two. Values are not checked this way.
TEST(StringValueList, ANameThatTextCouldNotGiveBackIsRefused) {
  TStringValueList list;
  list.SetValue(Q("a"), Q("value with = and\nline break"));
  for (const char* name : {"a=b", "=", "line\nbreak", "carriage\rreturn"}) {
    EXPECT_THROW(list.SetValue(Q(name), Q("x")), EListError) << name;
  }
  // A refused call must leave the list as it was, with no half-added entry.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Value(Q("a")), Q("value with = and\nline break"));
}

TEST(StringValueList, IndexOutsideTheListRaises) {
  TStringValueList list;
  list.SetValue(Q("a"), Q("1"));
  // With one entry only index 0 is valid, so an index equal to Count already raises.
  EXPECT_THROW(list.Names(1), EListError);
  EXPECT_THROW(list.Names(-1), EListError);
  EXPECT_THROW(list.ValueFromIndex(1), EListError);
}

TEST(StringValueList, SetTextReadsEveryKindOfLine) {
  struct Case {
    const char* text;
    const char* entries;
  };
  const Case cases[] = {
      {"a=1\nb=2\n", "a=1|b=2"},
      {"a=1\r\nb=2\rc=3", "a=1|b=2|c=3"},                          // every line end, no final one
      {"Банк=C:\\Обмен\\bank.ini\n", "Банк=C:\\Обмен\\bank.ini"},  // backslashes and Cyrillic as typed
      {"a=b=c\n", "a=b=c"},                                        // split at the first "="
      {" name = value \n", " name = value "},                      // nothing trimmed
      {"no separator\n", "no separator="},
      {"=value\n", "=value"},
      {"\n  \n\t\na=1\n\n", "a=1"},    // blank lines carry nothing
      {"a=1\nb=2\nA=3\n", "a=3|b=2"},  // a repeated name: first place, last value
  };
  for (const Case& c : cases) {
    TStringValueList list;
    // Shows that SetText replaces the contents: an entry left over from before would appear in the
    // dump.
    list.SetValue(Q("stale"), Q("x"));
    list.SetText(Q(c.text));
    EXPECT_EQ(Dump(list), Q(c.entries)) << c.text;
  }
}

// The second entry is written as " spaced = ; = [x] " and splits at its first "=", which keeps the
// outer spaces and the later "=". An empty name is allowed and gives a line that starts with "=".
TEST(StringValueList, TextRoundTrips) {
  TStringValueList list;
  list.SetValue(Q("Казначейство"), Q("/srv/обмен/ufk.ini"));
  list.SetValue(Q(" spaced "), Q(" ; = [x] "));
  list.SetValue(QString(), Q("unnamed"));
  list.SetValue(Q("empty"), QString());
  const QString text = list.Text();
  EXPECT_EQ(text, Q("Казначейство=/srv/обмен/ufk.ini\n spaced = ; = [x] \n=unnamed\nempty=\n"));
  TStringValueList again;
  again.SetText(text);
  EXPECT_EQ(again, list);
  EXPECT_EQ(again.Text(), text);
}

TEST(StringValueList, CopiesAreIndependent) {
  TStringValueList original;
  original.SetValue(Q("a"), Q("1"));
  TStringValueList copy = original;
  copy.SetValue(Q("A"), Q("2"));
  copy.SetValue(Q("b"), Q("3"));
  EXPECT_EQ(Dump(original), Q("a=1"));
  EXPECT_EQ(Dump(copy), Q("a=2|b=3"));
  // Assignment has to copy as well: clearing copy afterwards must not empty original.
  original = copy;
  copy.Clear();
  EXPECT_EQ(original.Value(Q("B")), Q("3"));
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Value(Q("b")), QString());
}

// Hashed look-up keeps this linear; a scan per name would take minutes.
TEST(StringValueList, AHundredThousandEntriesBuildAndReadBack) {
  constexpr int kCount = 100000;
  TStringValueList list;
  for (int i = 0; i < kCount; ++i) list.SetValue(QStringLiteral("Name%1").arg(i), QString::number(i));
  // Rewrites each seventh entry under an upper-case name. These must replace, not add, so the
  // count stays at kCount.
  for (int i = 0; i < kCount; i += 7) list.SetValue(QStringLiteral("NAME%1").arg(i), QStringLiteral("r"));
  ASSERT_EQ(list.Count(), kCount);
  TStringValueList again;
  again.SetText(list.Text());
  ASSERT_EQ(again, list);
  for (int i = 0; i < kCount; ++i) {
    // Entry 7 now reads "r" and entry 8 still reads "8".
    const QString expected = i % 7 == 0 ? QStringLiteral("r") : QString::number(i);
    ASSERT_EQ(again.Value(QStringLiteral("name%1").arg(i)), expected) << i;
    ASSERT_EQ(again.IndexOfName(QStringLiteral("Name%1").arg(i)), i);
  }
}

TEST(BoolTo01Str, WritesOneAndZero) {
  EXPECT_EQ(BoolTo01Str(true), Q("1"));
  EXPECT_EQ(BoolTo01Str(false), Q("0"));
}

}  // namespace
