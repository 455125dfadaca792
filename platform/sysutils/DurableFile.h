#pragma once
// Reading and replacing a settings file so that a crash at any moment leaves either the old file or
// the new one, and a replacement that returned is on disk. Failures raise EInOutError naming the
// file; callers that own the file's meaning re-raise it as their own kind.
#include <QByteArray>
#include <QString>
#include <optional>

// nullopt only when the file does not exist; any other failure raises.
std::optional<QByteArray> ReadFileIfExists(const QString& path);

// A temporary file in the same folder, written and flushed to disk, renamed over the old file, and
// the folder flushed so that the rename lasts too. Creates the folder; keeps the old file's access
// rights.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
