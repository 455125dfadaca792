/*
 * TStrings is checked as an ordered list with case-insensitive search, and as text split into
 * lines and joined again.
 */
#include <gtest/gtest.h>

#include "platform/sysutils/StringList.h"

TEST(TStrings, KeepsOrderAndDuplicatesAndFindsIgnoringCase) {
  TStrings list;
  list.Add(QStringLiteral("Documents.ShowDeletedDocuments"));
  list.Add(QStringLiteral("pelk.X"));
  list.Add(QStringLiteral("PELK.x"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(QStringLiteral("documents.showdeleteddocuments")), 0);
  // Items 1 and 2 differ just in case, so the search gives the first of them.
  EXPECT_EQ(list.IndexOf(QStringLiteral("Pelk.X")), 1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("missing")), -1);
  list.Add(QStringLiteral("Новый.Ключ"));  // appended after the index was built
  EXPECT_EQ(list.IndexOf(QStringLiteral("НОВЫЙ.КЛЮЧ")), 3);
  list.Delete(0);
  // Deleting item 0 moves this one from 1 to 0; an index not refreshed would still say 1.
  EXPECT_EQ(list.IndexOf(QStringLiteral("pelk.x")), 0);
  list.Clear();
  EXPECT_EQ(list.IndexOf(QStringLiteral("pelk.x")), -1);
}

TEST(TStrings, TextRoundTripsLines) {
  TStrings list;
  list.SetText(QStringLiteral("a\r\nb\n\nc\n"));
  EXPECT_EQ(list.Count(), 4);
  // The blank line counts as an item, while the final line break does not start a fifth.
  EXPECT_EQ(list[2], QString());
  EXPECT_EQ(list.Text(), QStringLiteral("a\nb\n\nc\n"));
}
