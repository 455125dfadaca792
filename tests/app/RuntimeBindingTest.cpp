// The runtime binds the references to its own symbols when it is linked (-Bsymbolic), so that the
// dynamic linker does not look them up at every start. For its data that holds only while no program
// defines the same data too: the program's definition would come first for everybody else, and the
// runtime would go on with a copy of its own. Typeinfo and virtual tables may be copied (they are
// compared by name and never written); writable data may not.
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString ReadElf(const QString& file, const QString& what) {
  QProcess process;
  process.start(QStringLiteral("readelf"), {QStringLiteral("-W"), what, file});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The data symbols a file defines in sections written after the start (.data, .bss and the like,
// not the ones made read-only once relocated).
QSet<QString> WritableData(const QString& file) {
  QSet<QString> writableSections;
  for (const QString& line : ReadElf(file, QStringLiteral("--section-headers")).split(u'\n')) {
    const QStringList f = line.mid(line.indexOf(u']') + 1).split(u' ', Qt::SkipEmptyParts);
    const qsizetype open = line.indexOf(u'[');
    if (open < 0 || f.size() < 7 || f[0].startsWith(QLatin1String(".data.rel.ro"))) continue;
    if (f[6].contains(u'W')) writableSections.insert(line.mid(open + 1, line.indexOf(u']') - open - 1).trimmed());
  }
  QSet<QString> data;
  for (const QString& line : ReadElf(file, QStringLiteral("--dyn-syms")).split(u'\n')) {
    const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
    // Num: Value Size Type Bind Vis Ndx Name
    if (f.size() >= 8 && (f[3] == QLatin1String("OBJECT") || f[3] == QLatin1String("TLS")) &&
        writableSections.contains(f[6]))
      data.insert(f[7]);
  }
  return data;
}

QSet<QString> DefinedSymbols(const QString& file) {
  QSet<QString> defined;
  for (const QString& line : ReadElf(file, QStringLiteral("--dyn-syms")).split(u'\n')) {
    const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
    if (f.size() >= 8 && f[0].endsWith(u':') && f[6] != QLatin1String("UND") && f[6] != QLatin1String("Ndx"))
      defined.insert(f[7]);
  }
  return defined;
}

TEST(RuntimeBinding, NoProgramDefinesDataTheRuntimeWrites) {
  const QSet<QString> runtimeData = WritableData(QStringLiteral(USERPROP_RUNTIME_PATH));
  // The stores and the channel are such data: an empty set would mean the listing was not read.
  ASSERT_FALSE(runtimeData.isEmpty());
  for (const QString& program : {QStringLiteral(USERPROP_HOST_PATH), QStringLiteral(USERPROP_TEST_PROGRAM_PATH)}) {
    const QSet<QString> shared = DefinedSymbols(program) & runtimeData;
    EXPECT_TRUE(shared.isEmpty()) << program.toStdString() << " defines "
                                  << QStringList(shared.begin(), shared.end()).join(u' ').toStdString();
  }
}

}  // namespace
