/*
 * Checks where the registry file is looked for, and that loading and saving it lose nothing. The
 * fixture points the registry environment variable at a file in a temporary folder, so
 * UpdateRegistry, which is given no path here, works on that file and never on the user's own.
 * Tests then read the result back by explicit path or as raw bytes, independently of the variable.
 * Since a failed update must leave the old bytes in place, several tests compare the file byte for
 * byte instead of key by key.
 */
#include "platform/com/RegistryStorage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/sysutils/Exception.h"
#include "tests/com/TestEnvironment.h"

namespace {

const QString kKey = QStringLiteral("HKEY_CLASSES_ROOT\\Sample");

class RegistryStorage : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    path_ = folder_.filePath(QStringLiteral("registry.reg"));
    environment_.Set(kRegistryEnvironmentVariable, QFile::encodeName(path_));
  }

  QTemporaryDir folder_;
  QString path_;
  // Declared last and so destroyed first: the variable gets its old value back before the
  // temporary folder is removed.
  ScopedEnvironment environment_;
};

TEST(RegistryLocation, OverrideThenXdgConfigThenHome) {
  const struct {
    const char* label;
    std::optional<QByteArray> override_, xdg;
    QString expected;
  } cases[] = {
      {"override wins", "/tmp/x/own.reg", "/xdg", QStringLiteral("/tmp/x/own.reg")},
      {"empty override is no override", "", "/xdg", QStringLiteral("/xdg/userprop/registry.reg")},
      {"xdg config home", std::nullopt, "/xdg", QStringLiteral("/xdg/userprop/registry.reg")},
      {"relative xdg is ignored", std::nullopt, "rel/dir", QStringLiteral("/home/tester/.config/userprop/registry.reg")},
      {"home", std::nullopt, std::nullopt, QStringLiteral("/home/tester/.config/userprop/registry.reg")},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    // A fresh scope for each case puts the variables back before the next case starts, so no case
    // sees what the one before it set.
    ScopedEnvironment environment;
    environment.Set(kRegistryEnvironmentVariable, item.override_);
    environment.Set("XDG_CONFIG_HOME", item.xdg);
    environment.Set("HOME", QByteArray("/home/tester"));
    EXPECT_EQ(RegistryFilePath(), item.expected);
  }
}

TEST_F(RegistryStorage, ReplacesTheFileKeepingItsRightsAndLeavingNoTemporaryFile) {
  WriteBytes(path_, "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Old]\n");
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
  // that merely took default rights would show up below.
  ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);

  UpdateRegistry([](TRegistryFile& registry) { registry.WriteString(kKey, QString(), QStringLiteral("Значение")); });

  const TRegistryFile reread = LoadRegistry(path_);
  EXPECT_TRUE(reread.KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Old")));
  EXPECT_EQ(reread.ReadString(kKey, QString()), std::optional<QString>(QStringLiteral("Значение")));
  // QDir::Hidden matters: without it a leftover temporary file whose name starts with a dot would
  // go unnoticed.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("registry.reg")});
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(RegistryStorage, AMissingFileIsAnEmptyRegistryAndItsFolderIsCreatedOnSave) {
  const QString nested = folder_.filePath(QStringLiteral("a/b/registry.reg"));
  // Setting the variable a second time is fine: the scope undoes both settings in reverse order.
  environment_.Set(kRegistryEnvironmentVariable, QFile::encodeName(nested));
  EXPECT_TRUE(LoadRegistry().Keys().isEmpty());

  UpdateRegistry([](TRegistryFile& registry) { registry.CreateKey(kKey); });
  EXPECT_TRUE(LoadRegistry(nested).KeyExists(kKey));
}

TEST_F(RegistryStorage, AnUnchangedRegistryIsNotRewritten) {
  const QByteArray original = "Windows Registry Editor Version 5.00\n\n; kept as written\n[HKEY_CLASSES_ROOT\\Sample]\n";
  WriteBytes(path_, original);
  // The key is already in the file, so the callback changes nothing. The comment line and the
  // spacing in the original make even a rewrite with equal keys visible if it formats the text
  // differently.
  UpdateRegistry([](TRegistryFile& registry) { registry.CreateKey(kKey); });
  EXPECT_EQ(ReadBytes(path_), original);
}

TEST_F(RegistryStorage, AFileThatCannotBeParsedRaisesAndIsNeverOverwritten) {
  // Three ways to fail: no header line, a lone backslash inside a quoted value (the file holds
  // C:\dir, where the format wants it doubled), and the bytes FF FE in a key name, which are not
  // valid UTF-8.
  const QByteArray unreadable[] = {
      "not a registry at all\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Sample]\n\"Path\"=\"C:\\dir\"\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\\xFF\xFE]\n",
  };
  for (const QByteArray& bytes : unreadable) {
    SCOPED_TRACE(bytes.toStdString());
    WriteBytes(path_, bytes);
    try {
      UpdateRegistry([](TRegistryFile& registry) { registry.WriteString(kKey, QString(), QStringLiteral("new")); });
      // Reached only when the update returns normally, which here means that the bad file was
      // accepted.
      ADD_FAILURE() << "accepted";
    } catch (const ERegistryError& e) {
      EXPECT_TRUE(e.Message().contains(path_)) << e.what();
    }
    EXPECT_EQ(ReadBytes(path_), bytes);
  }
}

TEST_F(RegistryStorage, ReadsThePlatformsUtf16Exports) {
  const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Sample]\r\n@=\"Ключ\"\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  // QString counts 16-bit units, hence size times two for the bytes. They are copied in the
  // machine's own order, which fits the FF FE mark on little-endian machines.
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  WriteBytes(path_, bytes);
  EXPECT_EQ(LoadRegistry(path_).ReadString(kKey, QString()), std::optional<QString>(QStringLiteral("Ключ")));
}

}  // namespace
