/*
 * Forwards each shared server operation to a library loaded at run time. The public functions and
 * the back end table at the end go through Entry(), which finds the library, loads it and keeps
 * its table of function pointers for later calls. A host that calls none of them loads nothing.
 */
#include "host/server/SharedServer.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

namespace {

// Beside the library this code is in, wherever the program was installed: never a path that the
// working folder or a search path could supply.
QString LibraryPath() {
  // An unset and an empty variable both select the default. The name is made absolute because
  // dlopen searches the library paths for one without a slash.
  const QString chosen = qEnvironmentVariable("USERPROP_SHARED_SERVER_LIBRARY");
  if (!chosen.isEmpty()) return QFileInfo(chosen).absoluteFilePath();
  // dladdr returns 0 on failure, unlike most C calls; the address of a function in this code
  // identifies the file that holds it.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&OpenSharedServer), &info) == 0 || !info.dli_fname)
    throw EServerError(QStringLiteral(
        "Не удалось определить, где установлена библиотека общего сервера. Что сделать: переустановите программу."));
  return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + u'/' + QLatin1String(kSharedServerLibrary);
}

// The pointer is set only after loading and lookup succeed, so a call that raised leaves it null
// and the next one tries again.
const TSharedServerEntry& Entry() {
  static const TSharedServerEntry* entry = nullptr;
  if (entry) return *entry;
  const QString path = LibraryPath();
  // Kept loaded for the rest of the process: the channel it made lives in the session.
  void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW makes an unresolved symbol fail here, where dlerror can explain it, not in a later
  // call.
  if (!library) {
    throw EServerError(
        QStringLiteral("Не удалось загрузить библиотеку общего сервера %1: %2. Что сделать: проверьте, что установлены "
                       "библиотека и её зависимости (libpq), или переустановите программу.")
            .arg(path, QString::fromLocal8Bit(::dlerror())));
  }
  using TEntryFunction = const TSharedServerEntry* (*)();
  // dlsym checks no types: the exported function must match TEntryFunction exactly.
  auto function = reinterpret_cast<TEntryFunction>(::dlsym(library, kSharedServerEntryName));
  if (!function)
    throw EServerError(
        QStringLiteral("Файл %1 — не библиотека общего сервера. Что сделать: переустановите программу.").arg(path));
  entry = function();
  return *entry;
}

}  // namespace

TSharedServer OpenSharedServer(const QString& conninfo) { return Entry().open(conninfo); }

QString InstallSharedServerSchema(const QString& conninfo) { return Entry().installSchema(conninfo); }

QString SharedServerName(const QString& conninfo) { return Entry().name(conninfo); }

namespace {

bool NamesSharedServer(const QString&) { return true; }

// The user id passed in is ignored; the one returned is what the login decided, in line with
// userFromLogin below.
TOpenedServer Open(const QString& conninfo, std::int64_t) {
  TSharedServer shared = OpenSharedServer(conninfo);
  return {std::move(shared.channel), shared.userId};
}

}  // namespace

const TServerBackend kSharedServerBackend{.name = "Postgres",
                                          .names = &NamesSharedServer,
                                          .userFromLogin = true,
                                          .open = &Open,
                                          .describe = &SharedServerName,
                                          .installSchema = &InstallSharedServerSchema};
