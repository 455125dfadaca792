#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sysutils/Exception.h"
#include "platform/sysutils/FileLock.h"

TEST(FileLock, AnotherProcessWaitsUntilTheHolderLetsGo) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("client.ini"));
  auto lock = std::make_unique<TFileLock>(path);
  // A second open file description in another process, as a second host would have.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Drop the inherited descriptors: a forked copy of the parent's would keep its lock alive.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    try {
      TFileLock refused(path, 100);
      ::_exit(1);
    } catch (const EInOutError&) {}
    try {
      TFileLock waited(path, 5000);
      ::_exit(0);
    } catch (const EInOutError&) {
      ::_exit(2);
    }
  }
  ::usleep(300'000);
  lock.reset();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: took a held lock, 2: never got it after release";
}

TEST(FileLock, LockFileIsPrivate) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("registry.reg"));
  { TFileLock lock(path); }
  EXPECT_EQ(QFile::permissions(TFileLock::LockPathFor(path)),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}
