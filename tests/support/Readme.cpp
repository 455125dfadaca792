/*
 * Cuts the first column out of one Markdown table by plain string search.
 */
#include "tests/support/Readme.h"

#include <gtest/gtest.h>

QStringList ReadmeTableFirstColumn(const QString& readme, const QString& header) {
  const qsizetype start = readme.indexOf(QStringLiteral("\n| ") + header + QStringLiteral(" |"));
  EXPECT_GE(start, 0) << "the README has no table of " << header.toStdString();
  if (start < 0) return {};
  QStringList column;
  const QStringList lines = readme.mid(start + 1).split(u'\n');
  // Skips the header and the line beneath it; cells keep their padding, so "| a | b |" gives " a
  // ".
  for (const QString& line : lines.mid(2)) {
    if (!line.startsWith(u'|')) break;
    column << line.section(u'|', 1, 1);
  }
  return column;
}
