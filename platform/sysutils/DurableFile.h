#pragma once
// Reading and replacing a settings file so that a crash at any moment leaves either the old file or
// the new one, and a replacement that returned is on disk. Failures raise EInOutError naming the
// file; callers that own the file's meaning re-raise it as their own kind.
//
// The files hold what the user would not show others (an exchange password among them), so what is
// created here is private to the user whatever the umask says: folders 0700, files 0600.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/sysutils/RuntimeExport.h"

// nullopt only when the file does not exist; any other failure raises.
USERPROP_RUNTIME_EXPORT std::optional<QByteArray> ReadFileIfExists(const QString& path);

// The largest settings file a reader takes: anything bigger is no settings file a person wrote and
// would only cost the memory of many copies of it.
inline constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

// As above, for a settings file: one bigger than maxBytes raises (naming the file and its size)
// before any of it is read.
USERPROP_RUNTIME_EXPORT std::optional<QByteArray> ReadSettingsFileIfExists(const QString& path,
                                                                           qint64 maxBytes = kMaxSettingsFileBytes);

// A temporary file in the same folder, written and flushed to disk, renamed over the old file, and
// the folder flushed so that the rename lasts too.
// - Creates the missing folders (0700) and a new file 0600; an existing file keeps its mode.
// - A file whose mode denies its owner (or the caller's class of user) writing is the user's
//   protection: it is refused, also for root, who could otherwise replace anything.
// - A symbolic link stays: the file it leads to is replaced, in that file's own folder.
// - Temporaries that an earlier save of the same file left behind when it was killed are removed.
USERPROP_RUNTIME_EXPORT void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// WriteFileAtomically in two steps, for a caller that must know the new content is on disk before it
// commits something elsewhere: Prepare does all but the rename (every check, the temporary written
// and flushed), Commit renames and flushes the folder. Until Commit the file is as it was; a prepared
// file abandoned or destroyed uncommitted removes its temporary.
//
// A save whose other part is committed elsewhere marks its temporary with a mark of its own (32
// lowercase hex digits): a crash between the two commits leaves a temporary that the next program
// can find (LeftPreparedFiles) and, knowing whether the other part committed, put in place or remove.
class USERPROP_RUNTIME_EXPORT TPreparedFile {
public:
  static TPreparedFile Prepare(const QString& path, const QByteArray& bytes, const QString& mark = {});
  TPreparedFile(TPreparedFile&& other) noexcept;
  TPreparedFile& operator=(TPreparedFile&& other) noexcept;
  TPreparedFile(const TPreparedFile&) = delete;
  TPreparedFile& operator=(const TPreparedFile&) = delete;
  ~TPreparedFile();

  // Raises EInOutError naming the file; the temporary is gone then and the file as it was, unless
  // only the folder's flush failed (the new file is in place, its rename maybe not yet on disk).
  void Commit();
  void Abandon() noexcept;
  // Lets go of a marked temporary without removing it, for whoever later learns whether the other
  // part committed (LeftPreparedFiles); an unmarked one goes as with Abandon.
  void Leave() noexcept;
  // The path as the caller named it.
  const QString& Path() const { return path_; }
  // True once the rename is done: the file holds the new content, also when Commit then raised for
  // the folder's flush.
  bool Replaced() const { return replaced_; }

private:
  TPreparedFile() = default;
  QString path_;
  QString folder_;        // where the file it replaces lives (a link's target's folder)
  QByteArray temporary_;  // native name of the temporary
  QByteArray finalName_;  // native name of the file it replaces
  int fd_ = -1;           // open and locked until the rename
  bool marked_ = false;
  bool replaced_ = false;
};

// A marked temporary of a file that no running save holds: what a save killed after its preparation
// left. The caller holds the file's lock (FileLock.h), so that no save starts meanwhile.
struct USERPROP_RUNTIME_EXPORT TLeftPreparedFile {
  QString temporary;  // its path
  QString mark;
};
USERPROP_RUNTIME_EXPORT std::vector<TLeftPreparedFile> LeftPreparedFiles(const QString& path);
// Renames it over the file (a link's target) and flushes the folder, as Commit does; raises
// EInOutError naming the file.
USERPROP_RUNTIME_EXPORT void PutLeftPreparedFileInPlace(const QString& path, const TLeftPreparedFile& left);
USERPROP_RUNTIME_EXPORT void RemoveLeftPreparedFile(const QString& path, const TLeftPreparedFile& left);

// The folder with 0700 when it is missing (its missing parents too); an existing one keeps its mode.
// False when it cannot be created; `why` then says which folder failed, why, and what to do.
USERPROP_RUNTIME_EXPORT bool MakePrivateFolder(const QString& path, QString* why = nullptr);

// The modes of what is created here.
inline constexpr unsigned kPrivateFileMode = 0600, kPrivateFolderMode = 0700;
