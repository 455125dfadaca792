// The README, the man page and --help describe one command line: an option, a variable or a file
// added to one of them and forgotten in another is found here.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "app/BuildInfo.h"
#include "app/HostOptions.h"
#include "tests/support/Files.h"
#include "tests/support/Readme.h"

namespace {

// `path` is relative to the source root. The bytes are decoded as UTF-8, which the Cyrillic
// section names looked up below depend on.
QString Source(const char* path) {
  return QString::fromUtf8(ReadBytes(QStringLiteral(USERPROP_SOURCE_DIR "/") + QLatin1String(path)));
}

// Collects the first capture group of every match, so a pattern passed here needs a group around
// the name it looks for. A set drops repeats and order: two texts compare equal when they name the
// same things, however often and in whatever sequence.
std::set<std::string> Matches(const QString& text, const QRegularExpression& pattern) {
  std::set<std::string> found;
  for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) found.insert(match.captured(1).toStdString());
  return found;
}

// The lines of the README's table whose header's first column is `header`.
QString ReadmeColumnText(const QString& readme, const QString& header) {
  return ReadmeTableFirstColumn(readme, header).join(u'\n') + u'\n';
}

// The tags of the man page's `.TP` entries in the section `section` (up to the line `until`), with
// roff's escapes removed.
QString ManSectionTags(const QString& page, const QString& section, const QString& until = QStringLiteral("\n.SH ")) {
  // The newlines on both sides make the heading match as a whole line, so a mention of the
  // section's name in running text is not taken for it.
  const qsizetype start = page.indexOf(QStringLiteral("\n.SH ") + section + u'\n');
  EXPECT_GE(start, 0) << "the man page has no section " << section.toStdString();
  // The search starts one character later because the default `until` would otherwise match this
  // section's own heading. A section that ends the page has no end mark and fails the check below.
  const qsizetype end = page.indexOf(until, start + 1);
  EXPECT_GE(end, 0) << until.toStdString();
  const QStringList lines = page.mid(start, end - start).split(u'\n');
  QString tags;
  // Only the line right after `.TP` is kept, so an option mentioned in a description does not
  // count. With the backslashes gone, `\-\-json` reads `--json`, which kOption matches. A `.TP` on
  // the last line has no tag to take.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == u".TP") tags += QString(lines[i + 1]).remove(u'\\') + u'\n';
  return tags;
}

const QRegularExpression kOption(QStringLiteral("(--[a-z][a-z-]*)"));
// Four characters at least: DISPLAY is taken, a placeholder such as DIR is not.
const QRegularExpression kVariable(QStringLiteral("\\b([A-Z][A-Z0-9_]{3,})\\b"));
const QRegularExpression kDataFile(QStringLiteral("\\b([a-z]+\\.(?:ini|db|reg)(?:\\.lock)?)\\b"));

}  // namespace

TEST(Documentation, TheReadmeTheManPageAndHelpNameTheSameOptionsVariablesAndFiles) {
  const QString readme = Source("README.md");
  const QString page = Source("packaging/userprop-host.1.in");

  const std::set<std::string> options = Matches(ReadmeColumnText(readme, QStringLiteral("option")), kOption);
  // Two empty sets are equal, so a pattern or a table header that stopped matching would pass the
  // comparisons; the known names rule that out, here and in the checks of variables and files.
  EXPECT_TRUE(options.contains("--register") && options.contains("--version"));
  EXPECT_EQ(Matches(ManSectionTags(page, QStringLiteral("OPTIONS")), kOption), options);
  EXPECT_EQ(Matches(HostUsage(), kOption), options);

  const std::set<std::string> variables =
      Matches(ReadmeColumnText(readme, QStringLiteral("environment variable")), kVariable);
  EXPECT_TRUE(variables.contains("USERPROP_SERVER") && variables.contains("XDG_CONFIG_HOME"));
  EXPECT_EQ(Matches(ManSectionTags(page, QStringLiteral("ENVIRONMENT")), kVariable), variables);

  const std::set<std::string> files = Matches(ReadmeColumnText(readme, QStringLiteral("file")), kDataFile);
  EXPECT_TRUE(files.contains("client.ini") && files.contains("registry.reg.lock"));
  // The man page's section is cut at the line that begins with these words; files named after it
  // are not compared with the README's table.
  EXPECT_EQ(
      Matches(ManSectionTags(page, QStringLiteral("FILES"), QStringLiteral("\nOutside the data folder")), kDataFile),
      files);

  // The install commands name the package this version makes.
  EXPECT_TRUE(
      readme.contains(QStringLiteral("apt-get install ./dist/userprop_%1_").arg(QLatin1String(kUserPropVersion))));

  // The newline closes the number, so a tag for status 10 would not pass for status 1.
  for (const char* status : {"0", "1", "2"})
    EXPECT_TRUE(ManSectionTags(page, QStringLiteral("EXIT STATUS"))
                    .contains(QStringLiteral("B %1\n").arg(QLatin1String(status))));
}

namespace {

QString AdminUsage() {
  QProcess process;
  process.start(QStringLiteral(USERPROP_ADMIN_PATH), {QStringLiteral("--help")});
  EXPECT_TRUE(process.waitForFinished(30000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

// The Russian pages say what the English ones say, and userprop-admin's pages what its --help says.
TEST(Documentation, TheRussianPagesAndTheAdministratorsPagesNameTheSameOptions) {
  const QString host = Source("packaging/userprop-host.1.in");
  const QString russianHost = Source("packaging/ru/userprop-host.1.in");
  EXPECT_EQ(Matches(ManSectionTags(russianHost, QStringLiteral("ПАРАМЕТРЫ")), kOption),
            Matches(ManSectionTags(host, QStringLiteral("OPTIONS")), kOption));
  EXPECT_EQ(Matches(ManSectionTags(russianHost, QStringLiteral("ОКРУЖЕНИЕ")), kVariable),
            Matches(ManSectionTags(host, QStringLiteral("ENVIRONMENT")), kVariable));

  const QString admin = Source("packaging/userprop-admin.1.in");
  const QString russianAdmin = Source("packaging/ru/userprop-admin.1.in");
  const QString usage = AdminUsage();
  const std::set<std::string> options = Matches(ManSectionTags(admin, QStringLiteral("OPTIONS")), kOption);
  EXPECT_TRUE(options.contains("--json") && options.contains("--server"));
  EXPECT_EQ(Matches(usage.left(usage.indexOf(QStringLiteral("Команды:"))), kOption), options);
  EXPECT_EQ(Matches(ManSectionTags(russianAdmin, QStringLiteral("ПАРАМЕТРЫ")), kOption), options);
  // Every command of the program, in both pages.
  for (const QString& line : usage.mid(usage.indexOf(QStringLiteral("Команды:"))).split(u'\n')) {
    // A command stands on a line indented by exactly two spaces; lines with a deeper indent or a
    // smaller one, such as the heading, are passed over.
    if (!line.startsWith(QStringLiteral("  ")) || line.startsWith(QStringLiteral("    "))) continue;
    const QStringList words = line.trimmed().split(u' ');
    // A second word that starts in lower case belongs to the command, any other is left out: `foo
    // bar NAME` gives `foo bar`, `foo NAME` gives `foo`.
    const QString command = words.value(0) + (words.value(1).front().isLower() ? u' ' + words.value(1) : QString());
    EXPECT_TRUE(ManSectionTags(admin, QStringLiteral("COMMANDS")).contains(command)) << command.toStdString();
    EXPECT_TRUE(ManSectionTags(russianAdmin, QStringLiteral("КОМАНДЫ")).contains(command)) << command.toStdString();
  }
}
