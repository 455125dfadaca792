#pragma once
// Requests to the embedded server as the dialog builds them, and direct access to its file behind
// its back, as another program (or a person with the sqlite3 tool) would have it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/server/embedded/EmbeddedServer.h"
#include "tests/host/server/ExchangeDocuments.h"

struct sqlite3;

// A save for the server's own session user.
void Save(EmbeddedServer& server, const Values& entries);

// The first column of every row, read through a read-only connection of its own.
QStringList Query(const QString& path, const char* sql);
// Runs statements through a read-write connection of its own; raises std::runtime_error on failure.
void Execute(const QString& path, const char* sql);
// Stores the bytes as the user's value of `name` just as they are, UTF-8 or not.
void StoreRawValue(const QString& path, std::int64_t userId, const QString& name, const QByteArray& bytes);
QByteArray StoredBytes(const QString& path, std::int64_t userId, const QString& name);

// Another connection in the middle of writing: it holds the database's write lock from construction
// until Release() or destruction, as a second program saving at that moment would.
class HeldWriteLock {
public:
  explicit HeldWriteLock(const QString& path);
  ~HeldWriteLock();
  HeldWriteLock(const HeldWriteLock&) = delete;
  HeldWriteLock& operator=(const HeldWriteLock&) = delete;
  void Release();

private:
  sqlite3* db_ = nullptr;
};
