#include "host/server/embedded/EmbeddedBackend.h"

#include <QFileInfo>

#include "host/server/embedded/EmbeddedServer.h"

namespace {

// Only an absolute path: a connection string starts with a keyword and a URI with its scheme, never
// with a slash, so no text is taken for both.
bool NamesServerFile(const QString& given) {
  return given.startsWith(u'/') && given.endsWith(QLatin1String("/server.db"));
}

QString Folder(const QString& given) { return QFileInfo(given).absolutePath(); }

TOpenedServer Open(const QString& given, std::int64_t userId) {
  return {std::make_unique<EmbeddedServer>(Folder(given), userId), userId};
}

QString Describe(const QString& given) { return given; }

// The server creates its missing tables whenever it opens the file.
QString InstallSchema(const QString& given) { return EmbeddedServer(Folder(given), 0).DatabasePath(); }

}  // namespace

const TServerBackend kEmbeddedServerBackend{.name = "Embedded",
                                            .names = &NamesServerFile,
                                            .userFromLogin = false,
                                            .open = &Open,
                                            .describe = &Describe,
                                            .installSchema = &InstallSchema};
