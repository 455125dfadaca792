/*
 * Mounts a size-limited tmpfs over the temporary folder; Fill() and Free() share one filler file,
 * which uses up the room and returns it when removed.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char* const kFiller = ".filler";
}

SmallDisk::SmallDisk(qint64 bytes) {
  const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
  mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
  if (!mounted_)
    ADD_FAILURE() << "cannot mount a tmpfs on " << folder_.path().toStdString() << ": " << std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // Runs before folder_ deletes its directory, which cannot be removed while mounted. MNT_DETACH
  // lets the unmount succeed even with files still open.
  if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

void SmallDisk::Fill() {
  const int fd = ::open(QFile::encodeName(FilePath(QLatin1String(kFiller))).constData(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const QByteArray block(4096, 'f');
  // Stops once write() returns -1, as it does when no block is left.
  while (::write(fd, block.constData(), static_cast<std::size_t>(block.size())) > 0) {}
  // The last partial block.
  while (::write(fd, block.constData(), 1) > 0) {}
  ::close(fd);
}

void SmallDisk::Free() { QFile::remove(FilePath(QLatin1String(kFiller))); }
