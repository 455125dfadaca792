#pragma once
// The README's tables, as the tests that hold code and documentation together read them.
#include <QString>
#include <QStringList>

// The first cell of each row of the table whose header's first column is `header`; a test failure
// when the text has no such table.
QStringList ReadmeTableFirstColumn(const QString& readme, const QString& header);
