#pragma once
// Two programs that read a settings file, change it and replace it must take turns, or the later
// replacement drops the earlier one's change. The lock is advisory (flock) on a file beside the
// settings file: the settings file itself is replaced by rename, so a lock on it would guard a file
// that is no longer there.
#include <QString>

#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TFileLock {
public:
  // Waits for the lock on `path` + ".lock" for at most `waitMs`, then raises EInOutError naming the
  // file. The lock file is created 0600, whatever the umask.
  explicit TFileLock(const QString& path, int waitMs = 10000);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  static QString LockPathFor(const QString& path);

private:
  int fd_ = -1;
};
