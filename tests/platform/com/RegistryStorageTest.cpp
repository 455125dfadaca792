/*
 * Runs the file-backed registry through its whole path: locating the file, loading it, and
 * changing it with UpdateRegistry, which hands a callback the parsed registry and saves the
 * result. The fixture gives each test a temporary folder and points the environment variable into
 * it, so UpdateRegistry and LoadRegistry without an argument meet at the same file. Tests usually
 * plant raw bytes, run an update, and then reload the file or compare its bytes. One test forks a
 * second process to show that two updates at once do not lose each other's work.
 */
#include "platform/com/RegistryStorage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sysutils/Exception.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"

namespace {

// The test for an unchanged registry needs its file text to name this same key.
const QString kKey = QStringLiteral("HKEY_CLASSES_ROOT\\Sample");

class RegistryStorage : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to write
    // under an invalid folder.
    ASSERT_TRUE(folder_.isValid());
    path_ = folder_.filePath(QStringLiteral("registry.reg"));
    environment_.Set(kRegistryEnvironmentVariable, QFile::encodeName(path_));
  }

  QTemporaryDir folder_;
  QString path_;
  // Members are destroyed in reverse order, so this goes before the folder that the variable
  // points into.
  ScopedEnvironment environment_;
};

TEST(RegistryLocation, OverrideThenXdgConfigThenHome) {
  const struct {
    const char* label;
    // nullopt and "" are separate inputs: the second row shows that a variable set to an empty
    // value must fall through to the next source, just as an absent one does.
    std::optional<QByteArray> override_, xdg;
    QString expected;
  } cases[] = {
      {"override wins", "/tmp/x/own.reg", "/xdg", QStringLiteral("/tmp/x/own.reg")},
      {"empty override is no override", "", "/xdg", QStringLiteral("/xdg/userprop/registry.reg")},
      {"xdg config home", std::nullopt, "/xdg", QStringLiteral("/xdg/userprop/registry.reg")},
      {"relative xdg is ignored", std::nullopt, "rel/dir",
       QStringLiteral("/home/tester/.config/userprop/registry.reg")},
      {"home", std::nullopt, std::nullopt, QStringLiteral("/home/tester/.config/userprop/registry.reg")},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    ScopedEnvironment environment;
    // All three variables are given in each row, so the result cannot depend on the environment of
    // whoever runs the tests.
    environment.Set(kRegistryEnvironmentVariable, item.override_);
    environment.Set("XDG_CONFIG_HOME", item.xdg);
    environment.Set("HOME", QByteArray("/home/tester"));
    EXPECT_EQ(RegistryFilePath(), item.expected);
  }
}

TEST_F(RegistryStorage, ReplacesTheFileKeepingItsRightsAndLeavingNoTemporaryFile) {
  // The old key is there to show that an update adds to what the file holds instead of starting
  // from an empty registry.
  WriteBytes(path_, "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Old]\n");
  // 0640 differs both from 0600, common for temporary files, and from 0644, usual under a umask of
  // 022, so a replacement that did not copy the rights would show.
  ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);

  UpdateRegistry([](TRegistryFile& registry) { registry.WriteString(kKey, QString(), QStringLiteral("Значение")); });

  const TRegistryFile reread = LoadRegistry(path_);
  EXPECT_TRUE(reread.KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Old")));
  EXPECT_EQ(reread.ReadString(kKey, QString()), std::optional<QString>(QStringLiteral("Значение")));
  // The lock file stays on purpose: every program must lock the same file.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("registry.reg"), QStringLiteral("registry.reg.lock")}));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &info), 0);
  // The mask drops the file type bits: a regular file reports 0100640, which leaves 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(RegistryStorage, AMissingFileIsAnEmptyRegistryAndItsFolderIsCreatedOnSave) {
  // Neither a nor a/b exists yet, so the save has to create two levels.
  const QString nested = folder_.filePath(QStringLiteral("a/b/registry.reg"));
  environment_.Set(kRegistryEnvironmentVariable, QFile::encodeName(nested));
  EXPECT_TRUE(LoadRegistry().Keys().isEmpty());

  UpdateRegistry([](TRegistryFile& registry) { registry.CreateKey(kKey); });
  EXPECT_TRUE(LoadRegistry(nested).KeyExists(kKey));
}

// An opening reads the registry several times; each read sees the file as it is by then.
TEST_F(RegistryStorage, EveryReadSeesTheFileAsItIsNow) {
  const QByteArray header = "Windows Registry Editor Version 5.00\n\n";
  WriteBytes(path_, header + "[HKEY_CLASSES_ROOT\\First]\n");
  EXPECT_TRUE(LoadRegistry().KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\First")));
  // The second load repeats the first with the file untouched, so content remembered between loads
  // would have had its chance to settle before the changes below.
  EXPECT_TRUE(LoadRegistry().KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\First")));

  // Replaced, as the program writes it.
  UpdateRegistry([](TRegistryFile& registry) { registry.CreateKey(kKey); });
  EXPECT_TRUE(LoadRegistry().KeyExists(kKey));

  // Written over in place by another program.
  WriteBytes(path_, header + "[HKEY_CLASSES_ROOT\\Other]\n");
  EXPECT_TRUE(LoadRegistry().KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Other")));
  // The update above kept First beside the new key; its absence now shows that the overwritten
  // file was read afresh and not merged with earlier content.
  EXPECT_FALSE(LoadRegistry().KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\First")));

  // Another file named.
  const QString other = folder_.filePath(QStringLiteral("other.reg"));
  WriteBytes(other, header + "[HKEY_CLASSES_ROOT\\Third]\n");
  environment_.Set(kRegistryEnvironmentVariable, QFile::encodeName(other));
  EXPECT_TRUE(LoadRegistry().KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Third")));

  // The variable still names the removed file, so the load must give an empty registry and not the
  // content read last.
  ASSERT_TRUE(QFile::remove(other));
  EXPECT_TRUE(LoadRegistry().Keys().isEmpty());
}

TEST_F(RegistryStorage, AnUnchangedRegistryIsNotRewritten) {
  const QByteArray original =
      "Windows Registry Editor Version 5.00\n\n; kept as written\n[HKEY_CLASSES_ROOT\\Sample]\n";
  WriteBytes(path_, original);
  // The key is already in the text, so the callback changes nothing and the save must be skipped.
  // The comment line and the exact line ends are what a rewrite could disturb.
  UpdateRegistry([](TRegistryFile& registry) { registry.CreateKey(kKey); });
  EXPECT_EQ(ReadBytes(path_), original);
}

TEST_F(RegistryStorage, AFileThatCannotBeParsedRaisesAndIsNeverOverwritten) {
  // In order: no header line, a single backslash before d where the format wants backslashes
  // doubled, and bytes that are not valid UTF-8.
  const QByteArray unreadable[] = {
      "not a registry at all\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Sample]\n\"Path\"=\"C:\\dir\"\n",
      "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\\xFF\xFE]\n",
  };
  for (const QByteArray& bytes : unreadable) {
    SCOPED_TRACE(bytes.toStdString());
    WriteBytes(path_, bytes);
    // A plain try block is used because the message is inspected too. ADD_FAILURE does not stop
    // the test, so the byte comparison below runs in either case.
    try {
      UpdateRegistry([](TRegistryFile& registry) { registry.WriteString(kKey, QString(), QStringLiteral("new")); });
      ADD_FAILURE() << "accepted";
    } catch (const ERegistryError& e) {
      EXPECT_TRUE(e.Message().contains(path_)) << e.what();
    }
    EXPECT_EQ(ReadBytes(path_), bytes);
  }
}

TEST_F(RegistryStorage, ReadsThePlatformsUtf16Exports) {
  const QString text =
      QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Sample]\r\n@=\"Ключ\"\r\n");
  // FF FE is the little-endian byte order mark. The code units are then copied in the host's own
  // order, two bytes each, so the two agree on a little-endian host.
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  WriteBytes(path_, bytes);
  EXPECT_EQ(LoadRegistry(path_).ReadString(kKey, QString()), std::optional<QString>(QStringLiteral("Ключ")));
}

TEST_F(RegistryStorage, TwoProgramsRegisteringAtOnceKeepBothClasses) {
  const QString childKey = QStringLiteral("HKEY_CLASSES_ROOT\\Child.Class");
  const QString parentKey = QStringLiteral("HKEY_CLASSES_ROOT\\Parent.Class");
  // inside[0] is the read end and inside[1] the write end. The child sends one byte from within
  // its callback, which tells the parent that the child's update is under way.
  int inside[2];
  ASSERT_EQ(::pipe(inside), 0);
  // The child leaves through _exit on each path, which skips destructors; otherwise its copy of
  // folder_ would delete the directory the parent is still using.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Drop the inherited descriptors but the pipe: another host shares no open file with this one.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != inside[1]) ::close(fd);
    try {
      UpdateRegistry([&](TRegistryFile& registry) {
        // The parent starts its own change now and must not read the file before this one lands.
        if (::write(inside[1], "x", 1) != 1) ::_exit(3);
        ::usleep(300'000);
        registry.WriteString(childKey, QString(), QStringLiteral("child"));
      });
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  ::close(inside[1]);
  char signal = 0;
  // The parent has closed its own write end, so a child that dies early makes this return 0 and
  // fail the test instead of blocking for good.
  ASSERT_EQ(::read(inside[0], &signal, 1), 1);
  ::close(inside[0]);
  // Without mutual exclusion this would load the file during the child's 300 ms pause, and the
  // child's later save would then drop the parent's class.
  UpdateRegistry(
      [&](TRegistryFile& registry) { registry.WriteString(parentKey, QString(), QStringLiteral("parent")); });
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 2 means the child's update threw, 3 that it could not write to the pipe.
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const TRegistryFile registry = LoadRegistry(path_);
  EXPECT_EQ(registry.ReadString(childKey, QString()), std::optional<QString>(QStringLiteral("child")));
  EXPECT_EQ(registry.ReadString(parentKey, QString()), std::optional<QString>(QStringLiteral("parent")));
}

QByteArray Utf16File(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return bytes;
}

TEST_F(RegistryStorage, TextThatCannotBeWrittenBackIsRefusedWithItsLineAndLeftAlone) {
  const QString head =
      QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\Other.Program]\r\n");
  const QByteArray utf8Head = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\Other.Program]\n";
  QByteArray oddLength = Utf16File(head + QStringLiteral("@=\"x\"\r\n"));
  oddLength.append('A');
  const struct {
    const char* label;
    QByteArray bytes;
    int line;
  } cases[] = {
      {"UTF-16, a lone low surrogate",
       Utf16File(head + QStringLiteral("@=\"A") + QChar(0xDD46) + QStringLiteral("B\"\r\n")), 4},
      {"UTF-16, a lone high surrogate in a name",
       Utf16File(head + QStringLiteral("@=\"ok\"\r\n\"N") + QChar(0xD83D) + QStringLiteral("\"=\"v\"\r\n")), 5},
      {"UTF-16, half a code unit at the end", oddLength, 5},
      {"UTF-8, a byte that starts nothing",
       utf8Head + "@=\"A\xFF"
                  "B\"\n",
       4},
      {"UTF-8, an encoded surrogate",
       utf8Head + "@=\"ok\"\n\"N\"=\"A\xED\xB5\x86"
                  "B\"\n",
       5},
      {"UTF-8, a sequence cut off at the end", utf8Head + "@=\"ok\"\n; \xD0", 5},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    WriteBytes(path_, item.bytes);
    try {
      // The update touches another key than the damaged one, so bad text anywhere in the file must
      // be enough to refuse it.
      UpdateRegistry([](TRegistryFile& registry) { registry.WriteString(kKey, QString(), QStringLiteral("new")); });
      ADD_FAILURE() << "accepted";
    } catch (const ERegistryError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8("%1, строка %2:").arg(path_).arg(item.line))) << e.what();
    }
    EXPECT_EQ(ReadBytes(path_), item.bytes);
  }
}

}  // namespace
