#pragma once
// A real file system with little room, for tests of what a full disk does: a tmpfs of a given size
// mounted on a temporary folder for the test's lifetime (mounting needs root, which the test
// machines run as; a test that cannot mount fails and says why).
#include <QString>
#include <QTemporaryDir>

class SmallDisk {
public:
  explicit SmallDisk(qint64 bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  QString Path() const { return folder_.path(); }
  QString FilePath(const QString& name) const { return folder_.filePath(name); }
  // Takes every free block with a filler file, so that the next write that needs a block fails with
  // ENOSPC; Free() gives the room back.
  void Fill();
  void Free();

private:
  QTemporaryDir folder_;
  bool mounted_ = false;
};
