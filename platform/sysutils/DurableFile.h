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

// nullopt only when the file does not exist; any other failure raises.
std::optional<QByteArray> ReadFileIfExists(const QString& path);

// A temporary file in the same folder, written and flushed to disk, renamed over the old file, and
// the folder flushed so that the rename lasts too.
// - Creates the missing folders (0700) and a new file 0600; an existing file keeps its mode.
// - A file whose mode denies its owner (or the caller's class of user) writing is the user's
//   protection: it is refused, also for root, who could otherwise replace anything.
// - A symbolic link stays: the file it leads to is replaced, in that file's own folder.
// - Temporaries that an earlier save of the same file left behind when it was killed are removed.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The folder with 0700 when it is missing (its missing parents too); an existing one keeps its mode.
// False when it cannot be created; `why` then says which folder failed, why, and what to do.
bool MakePrivateFolder(const QString& path, QString* why = nullptr);

// The modes of what is created here.
inline constexpr unsigned kPrivateFileMode = 0600, kPrivateFolderMode = 0700;
