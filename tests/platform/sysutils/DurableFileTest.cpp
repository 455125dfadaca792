/*
 * These tests run the atomic file writer on real temporary folders and look at what is left on
 * disk: contents, permission bits and folder entries. A save writes a temporary beside the target
 * and renames it over the target, so many checks list the folder to show that no temporary stays
 * behind. Links, read-only files, leftovers of killed saves and replacements prepared but not
 * committed get their own tests. The helpers report a missing file as a test failure and carry on,
 * since they return a value.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sysutils/DurableFile.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/FileLock.h"

namespace {

unsigned ModeOf(const QString& path) {
  struct stat info {};
  // lstat does not follow links, so for a link this would give the link's own mode; the tests
  // therefore pass the path of the real file.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) ADD_FAILURE() << "no " << path.toStdString();
  return info.st_mode & 07777;
}

QByteArray Bytes(const QString& path) {
  const std::optional<QByteArray> bytes = ReadFileIfExists(path);
  if (!bytes) ADD_FAILURE() << "no " << path.toStdString();
  // A missing file gives an empty array after the failure is recorded, so the caller's comparison
  // still runs.
  return bytes.value_or(QByteArray());
}

QStringList Entries(const QString& folder) {
  // Temporaries start with a dot, so without QDir::Hidden a leftover would go unnoticed. Sorting
  // by name lets callers compare with a fixed list.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The umask of a careless session: without explicit modes everything would be world-readable.
class Umask {
public:
  // The umask belongs to the whole process, so the destructor must put the old one back or later
  // tests would run under this one.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

private:
  mode_t previous_;
};

void Symlink(const QString& target, const QString& link) {
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

}  // namespace

TEST(DurableFile, WhatItCreatesIsPrivateWhateverTheUmask) {
  // A careless umask would leave everything readable by all; a strict one would leave the owner
  // unable to write what he saved.
  for (const mode_t mask : {mode_t{0000}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    QTemporaryDir dir;
    // The temporary folder is made before the mask applies: under 0277 a folder asked for as 0700
    // would come out as 0500, and nothing could be created in it by an ordinary user. A file asked
    // for as 0600 would likewise come out as 0400, so the modes expected below need more than the
    // mode passed at creation.
    const Umask umask(mask);
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    const QString path = folder + QStringLiteral("/client.ini");
    WriteFileAtomically(path, "x");
    // The file is the temporary it was written to, renamed: its mode was the temporary's all along.
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(dir.filePath(QStringLiteral("a"))), 0700u);
    { TFileLock lock(path); }
    EXPECT_EQ(ModeOf(TFileLock::LockPathFor(path)), 0600u);

    ASSERT_TRUE(MakePrivateFolder(dir.filePath(QStringLiteral("data"))));
    EXPECT_EQ(ModeOf(dir.filePath(QStringLiteral("data"))), 0700u);
    // A folder or a file that exists keeps the mode its owner chose.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(MakePrivateFolder(folder));
    // The save puts a new file in place of the old one, so 0640 survives just if it is carried
    // over to the new file. The mask is still in force here.
    WriteFileAtomically(path, "y");
    EXPECT_EQ(ModeOf(folder), 0755u);
    EXPECT_EQ(ModeOf(path), 0640u);
  }
}

TEST(DurableFile, AFileWhoseModeDeniesWritingIsNeverReplaced) {
  // The owner's bits decide for the owner, root included: a file made read-only stays as it is.
  for (const unsigned mode : {0444u, 0400u, 0000u, 0066u, 0555u}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    WriteFileAtomically(path, "old");
    // Mode 0066 lets the group and others write but not the owner, so a check for any write bit at
    // all would wrongly let the save through.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    try {
      WriteFileAtomically(path, "new");
      ADD_FAILURE() << "replaced a file of mode " << std::oct << mode;
    } catch (const EInOutError& error) {
      EXPECT_TRUE(error.Message().contains(path)) << error.what();
      EXPECT_TRUE(error.Message().contains(QString::fromUtf8("защищён от записи"))) << error.what();
    }
    ::chmod(QFile::encodeName(path).constData(), 0600);
    // Mode 0600 was put back first, because under 0000 an ordinary owner could not read the file
    // to compare it.
    EXPECT_EQ(Bytes(path), "old") << std::oct << mode;
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("registry.reg")}) << std::oct << mode;
  }
}

TEST(DurableFile, ALinkStaysAndTheFileItLeadsToIsReplacedInItsOwnFolder) {
  struct Case {
    const char* name;
    const char* link;    // what the link in "home" holds
    const char* second;  // a second link in "between" that the first leads to, or null
  };
  const Case cases[] = {
      {"relative link", "../elsewhere/client.ini", nullptr},
      {"absolute link", "@/elsewhere/client.ini", nullptr},
      {"chain of links", "../between/link.ini", "../elsewhere/client.ini"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    for (const char* folder : {"home", "between", "elsewhere"})
      ASSERT_TRUE(QDir(dir.path()).mkdir(QLatin1String(folder)));
    const QString target = dir.filePath(QStringLiteral("elsewhere/client.ini"));
    WriteFileAtomically(target, "old");
    // 0640 differs from the 0600 of a newly created file, so finding it after the save shows that
    // the mode came from the link's target.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    // A leading @ stands for the temporary folder, whose path is known only at run time:
    // "@/elsewhere/client.ini" becomes that path followed by "/elsewhere/client.ini". Other texts
    // stay relative, and the system resolves them from the folder that holds the link.
    auto resolve = [&](const char* text) {
      const QString value = QString::fromUtf8(text);
      return value.startsWith(u'@') ? dir.path() + value.mid(1) : value;
    };
    const QString link = dir.filePath(QStringLiteral("home/client.ini"));
    Symlink(resolve(c.link), link);
    if (c.second) Symlink(resolve(c.second), dir.filePath(QStringLiteral("between/link.ini")));

    WriteFileAtomically(link, "new");
    // A rename onto the link's own path would replace the link with a plain file and leave the
    // target old; this and the next check catch both halves of that.
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.name;
    EXPECT_EQ(Bytes(target), "new") << c.name;
    EXPECT_EQ(ModeOf(target), 0640u) << c.name;
    EXPECT_EQ(Entries(dir.filePath(QStringLiteral("home"))), QStringList{QStringLiteral("client.ini")}) << c.name;
    EXPECT_EQ(Entries(dir.filePath(QStringLiteral("elsewhere"))), QStringList{QStringLiteral("client.ini")}) << c.name;
  }
}

TEST(DurableFile, ALinkToAMissingFileCreatesItPrivatelyWhereTheLinkPoints) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
  const QString link = dir.filePath(QStringLiteral("client.ini"));
  Symlink(QStringLiteral("elsewhere/real.ini"), link);
  WriteFileAtomically(link, "first");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  // The link's text is relative to the link's folder, not to the current directory of the process.
  EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("elsewhere/real.ini"))), "first");
  EXPECT_EQ(ModeOf(dir.filePath(QStringLiteral("elsewhere/real.ini"))), 0600u);
}

TEST(DurableFile, TemporariesOfKilledSavesGoWithTheNextSaveAndOnlyThose) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("client.ini"));
  WriteFileAtomically(path, "old");
  const auto plant = [&](const char* name) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half of a save");
  };
  // What a save killed before its rename leaves, and names that only look alike.
  plant(".client.ini.4242.1.tmp");
  plant(".client.ini.77.12.tmp");
  plant(".registry.reg.4242.1.tmp");
  plant(".client.ini.notes.tmp");
  plant("client.ini.4242.1.tmp");
  // A save that is running in another process holds its temporary's lock: it must not lose it.
  const QString running = dir.filePath(QStringLiteral(".client.ini.999.3.tmp"));
  plant(".client.ini.999.3.tmp");
  // The pipe tells the parent when the lock is held: the child writes one byte after flock
  // succeeds, and the parent reads it before it saves.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(QFile::encodeName(running).constData(), O_RDWR);
    // The child leaves through _exit so that it runs no destructors or test teardown; a normal
    // exit path could remove the temporary folder the parent still uses.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)::write(ready[1], "x", 1);
    ::sleep(30);
    ::_exit(0);
  }
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);

  WriteFileAtomically(path, "new");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(Bytes(path), "new");
  // The two unlocked temporaries of client.ini, 4242.1 and 77.12, are gone. The others stay: 999.3
  // is locked, "notes" is not a pair of numbers, one belongs to registry.reg, and the last has no
  // leading dot.
  EXPECT_EQ(Entries(dir.path()),
            (QStringList{QStringLiteral(".client.ini.999.3.tmp"), QStringLiteral(".client.ini.notes.tmp"),
                         QStringLiteral(".registry.reg.4242.1.tmp"), QStringLiteral("client.ini"),
                         QStringLiteral("client.ini.4242.1.tmp")}));
}

TEST(DurableFile, APreparedReplacementChangesNothingUntilItIsCommitted) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("client.ini"));
  WriteFileAtomically(path, "old");
  {
    // Leaving the scope without Commit must remove the temporary and leave the target untouched.
    TPreparedFile abandoned = TPreparedFile::Prepare(path, "never");
    EXPECT_EQ(Bytes(path), "old");
    EXPECT_EQ(Entries(dir.path()).size(), 2u) << "the temporary is on disk while it waits";
  }
  EXPECT_EQ(Bytes(path), "old");
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("client.ini")});

  TPreparedFile prepared = TPreparedFile::Prepare(path, "new");
  // Moved, it is still the one replacement: the moved-from object abandons nothing.
  TPreparedFile moved = std::move(prepared);
  EXPECT_EQ(Bytes(path), "old");
  moved.Commit();
  EXPECT_EQ(Bytes(path), "new");
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("client.ini")});
}
