// The stores' value lists are the one declaration of client.ini: what a save writes, what
// ClientIniValues compares and what the README's table promises all follow from them.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "host/stores/ClientIni.h"
#include "host/stores/ClientStores.h"
#include "host/stores/IniDocument.h"

namespace {

const QString kClient = QStringLiteral("ClientParams");
const QString kUpdater = QStringLiteral("UpdaterParams");
const QString kPelk2 = QStringLiteral("Pelk2ClientParams");
const QString kList = QStringLiteral("Pelk2ClientParams.ExchangeINIFiles");

// section -> key -> text
using TKeys = std::map<QString, std::map<QString, QString>>;

QString KeyOf(const char* name) { return QString::fromLatin1(name[0] == '_' ? name + 1 : name); }

// Every key each store declares, with no value yet: the VALUE lists, and the two values a store
// holds apart from its list (the host's switch and the server's update method, which have no setter).
TKeys DeclaredKeys() {
  TKeys keys;
  const auto declare = [&keys](const QString& section, const char* name) { keys[section][KeyOf(name)]; };
#define CLIENT(Kind, Name, initial) declare(kClient, #Name);
#define UPDATER(Kind, Name, initial) declare(kUpdater, #Name);
#define PELK2(Kind, Name, initial) declare(kPelk2, #Name);
  USERPROP_CLIENT_PARAMS(CLIENT)
  USERPROP_UPDATER_PARAMS(UPDATER)
  USERPROP_PELK2_CLIENT_PARAMS(PELK2)
#undef CLIENT
#undef UPDATER
#undef PELK2
  keys[kClient][QStringLiteral("StickDocumentLogBottomAvailable")];
  keys[kUpdater][QStringLiteral("ServerUpdateKind")];
  return keys;
}

TKeys WithoutTexts(TKeys keys) {
  for (auto& [section, entries] : keys)
    for (auto& [key, text] : entries) text.clear();
  return keys;
}

TKeys ValuesOf(const TClientStores& stores) {
  TKeys keys;
  for (const auto& value : ClientIniValues(stores).values) {
    EXPECT_FALSE(keys[value.section].contains(value.key)) << value.key.toStdString() << " twice";
    keys[value.section][value.key] = value.text;
  }
  return keys;
}

TEST(StoreDeclarations, ASaveWritesEveryDeclaredValueAndNothingElse) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TClientStores stores;
  TStringValueList list;
  list.SetValue(QStringLiteral("ufk"), QStringLiteral("/srv/ufk.ini"));
  stores.pelk2ClientParams.SetExchangeINIFiles(list);
  SaveClientStores(folder.path(), stores);

  QFile file(ClientIniPath(folder.path()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const TIniDocument written = TIniDocument::Parse(file.readAll(), file.fileName());
  TKeys inFile;
  for (const QString& section : {kClient, kUpdater, kPelk2, kList})
    for (const auto& [key, value] : written.Entries(section)) inFile[section][key] = value.text;

  TKeys expected = DeclaredKeys();
  expected[kList][QStringLiteral("ufk")];
  EXPECT_EQ(WithoutTexts(inFile), expected);
  // What the session compares to find its changes is the same set of keys, with the same texts.
  TKeys compared = ValuesOf(stores);
  compared[kList][QStringLiteral("ufk")] = QStringLiteral("/srv/ufk.ini");
  EXPECT_EQ(compared, inFile);
}

// The README's table of client.ini: `[Section]` in the first column (empty: the row above's), the
// keys in backquotes in the second, separated by "," (one initial value for all) or "/" (one
// each, matching the values' "/"), and the initial value in the third ("empty" for an empty text).
TKeys ReadmeTable() {
  QFile readme(QStringLiteral(USERPROP_SOURCE_DIR "/README.md"));
  EXPECT_TRUE(readme.open(QIODevice::ReadOnly)) << readme.fileName().toStdString();
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("\n### client.ini\n"));
  EXPECT_GE(start, 0) << "README has no section «### client.ini»";
  const qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 1);
  const QStringList lines = text.mid(start, end - start).split(u'\n');

  static const QRegularExpression quoted(QStringLiteral("`([^`]*)`"));
  const auto quotedIn = [](const QString& cell) {
    QStringList found;
    for (const auto& match : quoted.globalMatch(cell)) found << match.captured(1);
    return found;
  };
  TKeys table;
  QString section;
  for (const QString& line : lines) {
    if (!line.startsWith(u'|')) continue;
    const QStringList cells = line.split(u'|');
    if (cells.size() < 5 || cells[1].trimmed() == u"section" || cells[1].startsWith(u"---")) continue;
    if (const QString named = cells[1].trimmed(); !named.isEmpty()) {
      section = quotedIn(named).value(0);
      section = section.mid(1, section.size() - 2);  // [ClientParams]
    }
    // Words after the names, in brackets, explain them and hold no key.
    QString keysCell = cells[2];
    keysCell.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")));
    const QStringList keys = quotedIn(keysCell);
    const QString valueCell = cells[3].trimmed();
    QStringList values = quotedIn(valueCell);
    if (valueCell == u"empty") values = {QString()};
    if (valueCell == u"no entries") continue;  // the list's section: its keys are the entries
    EXPECT_TRUE(values.size() == 1 || values.size() == keys.size()) << line.toStdString();
    for (qsizetype i = 0; i < keys.size(); ++i) {
      EXPECT_FALSE(table[section].contains(keys[i])) << keys[i].toStdString() << " twice in the README";
      table[section][keys[i]] = values.value(values.size() == 1 ? 0 : i);
    }
  }
  return table;
}

TEST(StoreDeclarations, TheReadmeTableHoldsEveryDeclaredKeyWithItsInitialValue) {
  const TKeys table = ReadmeTable();
  EXPECT_EQ(WithoutTexts(table), DeclaredKeys());
  EXPECT_EQ(table, ValuesOf(TClientStores()));
}

}  // namespace
