/*
 * Registers, unregisters and looks up an in-process server in a TRegistryFile that the caller
 * holds; loading and saving that file happen elsewhere. Registration validates the module path,
 * runs the whole unregistration and then writes class, ProgID and type library keys.
 * Unregistration checks the ProgIDs before its first deletion, and both directions build their
 * paths with the same helpers, so a change to a helper moves what is written and what is removed
 * together. The lookup goes the other way: from a CLSID through the stored values to the module
 * paths, and from those to the first relative one.
 */
#include "platform/com/ServerRegistration.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/sysutils/AsciiForms.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

QString ClassKey(const CLSID& clsid) { return ClassesRootKey(QStringLiteral("CLSID\\") + GUIDToString(clsid)); }

QString TypeLibKey(const TTypeLibrary& typeLib) {
  return ClassesRootKey(QStringLiteral("TypeLib\\") + GUIDToString(typeLib.libid));
}

// Major and minor are written in hexadecimal here: version 1.10 gives the key "1.a". Building this
// name from ToString() would miss the key as soon as a part exceeds 9.
QString TypeLibVersionKey(const TTypeLibrary& typeLib) {
  return TypeLibKey(typeLib) +
         QStringLiteral("\\%1.%2").arg(typeLib.version.major, 0, 16).arg(typeLib.version.minor, 0, 16);
}

void CheckProgID(const QString& progID) {
  // At least two parts, so that a ProgID never names one of the registry's own keys (CLSID, TypeLib).
  const QList<QStringView> parts = QStringView(progID).split(QLatin1Char('.'));
  // The size test comes first, so parts.begin() + 1 is valid when all_of runs. An empty string
  // splits into one empty part and is refused.
  const bool wellFormed =
      parts.size() >= 2 && IsAsciiIdentifier(parts.front()) &&
      std::all_of(parts.begin() + 1, parts.end(), [](QStringView part) { return IsAsciiWord(part); });
  if (!wellFormed)
    throw ERegistryError(
        QStringLiteral("%1 нельзя зарегистрировать как программный идентификатор").arg(QuotedInput(progID)));
}

// Runs over the whole list before the first deletion, so a bad ProgID in the last class leaves the
// registry as it was.
void CheckProgIDs(const TInprocServerInfo& server) {
  for (const TRegisteredClass& registered : server.classes)
    if (!registered.progID.isEmpty()) CheckProgID(registered.progID);
}

// The ProgID key belongs to this class only while it points back to it: another server may have
// taken the name over since.
bool OwnsProgID(const TRegistryFile& registry, const TRegisteredClass& registered) {
  const std::optional<QString> clsid =
      registry.ReadString(ClassesRootKey(registered.progID + QStringLiteral("\\CLSID")), QString());
  // A missing or malformed CLSID value counts as not owned, so the key stays. The comparison is
  // between parsed GUIDs, not between their texts.
  const std::optional<GUID> guid = clsid ? TryStringToGUID(*clsid) : std::nullopt;
  return guid && *guid == registered.clsid;
}

void RemoveClass(TRegistryFile& registry, const TRegisteredClass& registered) {
  registry.DeleteKey(ClassKey(registered.clsid));
  // The ownership test reads the ProgID's own CLSID subkey, not the class key deleted just above,
  // so that deletion does not affect it.
  if (!registered.progID.isEmpty() && OwnsProgID(registry, registered))
    registry.DeleteKey(ClassesRootKey(registered.progID));
}

// Removes one version of the library. With 1.0 and 2.0 registered, removing 1.0 leaves the library
// key in place for 2.0. The version key has to go first, or it would itself count as a remaining
// subkey.
void RemoveTypeLib(TRegistryFile& registry, const TTypeLibrary& typeLib) {
  registry.DeleteKey(TypeLibVersionKey(typeLib));
  const QString libraryKey = TypeLibKey(typeLib);
  if (registry.SubKeys(libraryKey).isEmpty() && registry.ValueNames(libraryKey).isEmpty())
    registry.DeleteKey(libraryKey);
}

// A value read from the registry that is used as one segment of a key path.
bool IsKeyName(const QString& name) { return !name.isEmpty() && !name.contains(QLatin1Char('\\')); }

// Chosen by the pointer size of this build, so a 64-bit build registers its module under win64.
QString PlatformSubkey() { return sizeof(void*) == 8 ? QStringLiteral("win64") : QStringLiteral("win32"); }

}  // namespace

// Adds the separator itself, so relative must not begin with a backslash.
QString ClassesRootKey(const QString& relative) { return QLatin1String(kClassesRoot) + QLatin1Char('\\') + relative; }

void RegisterInprocServer(TRegistryFile& registry, const TInprocServerInfo& server) {
  if (!QDir::isAbsolutePath(server.modulePath))
    throw ERegistryError(
        QStringLiteral(
            "Путь модуля %1 не абсолютный, и зарегистрировать его нельзя. Что сделать: укажите полный путь к модулю.")
            .arg(QuotedInput(server.modulePath)));
  // Also performs the ProgID check. The writes below skip absent fields, so without this removal
  // an old ThreadingModel or TypeLib value would survive a registration that no longer has one.
  UnregisterInprocServer(registry, server);

  for (const TRegisteredClass& registered : server.classes) {
    const QString classKey = ClassKey(registered.clsid);
    const QString clsid = GUIDToString(registered.clsid);
    registry.WriteString(classKey, QString(), registered.description);
    registry.WriteString(classKey + QStringLiteral("\\InprocServer32"), QString(), server.modulePath);
    const QString threadingModel = ThreadingModelName(registered.threadingModel);
    if (!threadingModel.isEmpty())
      registry.WriteString(classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                           threadingModel);
    // The link is written in both directions, and OwnsProgID later relies on the ProgID's CLSID
    // value. If the name still belongs to another class, these writes take it over.
    if (!registered.progID.isEmpty()) {
      registry.WriteString(classKey + QStringLiteral("\\ProgID"), QString(), registered.progID);
      registry.WriteString(ClassesRootKey(registered.progID), QString(), registered.description);
      registry.WriteString(ClassesRootKey(registered.progID + QStringLiteral("\\CLSID")), QString(), clsid);
    }
    if (server.typeLib != nullptr) {
      registry.WriteString(classKey + QStringLiteral("\\TypeLib"), QString(), GUIDToString(server.typeLib->libid));
      // Decimal text, unlike the hexadecimal key name from TypeLibVersionKey.
      registry.WriteString(classKey + QStringLiteral("\\Version"), QString(), server.typeLib->version.ToString());
    }
  }

  if (const TTypeLibrary* typeLib = server.typeLib) {
    const QString versionKey = TypeLibVersionKey(*typeLib);
    registry.WriteString(versionKey, QString(), typeLib->helpString);
    // The locale is hexadecimal without a prefix: LCID 0x409 and version 1.0 give "1.0\409\win64"
    // in a 64-bit build.
    registry.WriteString(versionKey + QStringLiteral("\\%1\\").arg(typeLib->lcid, 0, 16) + PlatformSubkey(), QString(),
                         server.modulePath);
    registry.WriteString(versionKey + QStringLiteral("\\FLAGS"), QString(), QString::number(typeLib->flags));
    registry.WriteString(versionKey + QStringLiteral("\\HELPDIR"), QString(),
                         QFileInfo(server.modulePath).absolutePath());
  }
}

void UnregisterInprocServer(TRegistryFile& registry, const TInprocServerInfo& server) {
  CheckProgIDs(server);
  for (const TRegisteredClass& registered : server.classes) RemoveClass(registry, registered);
  if (server.typeLib != nullptr) RemoveTypeLib(registry, *server.typeLib);
}

std::vector<TRegisteredPath> RegisteredModulePaths(const TRegistryFile& registry, const CLSID& clsid) {
  std::vector<TRegisteredPath> paths;
  const QString classKey = ClassKey(clsid);
  const QString serverKey = classKey + QStringLiteral("\\InprocServer32");
  if (const std::optional<QString> path = registry.ReadString(serverKey, QString()))
    paths.push_back({serverKey, *path});
  const std::optional<QString> libid = registry.ReadString(classKey + QStringLiteral("\\TypeLib"), QString());
  // The stored text becomes a path segment: an empty one would address no library, and a backslash
  // would lead to a deeper key. The InprocServer32 path already found is still returned.
  if (!libid || !IsKeyName(*libid)) return paths;
  const QString libraryKey = ClassesRootKey(QStringLiteral("TypeLib\\") + *libid);
  for (const QString& version : registry.SubKeys(libraryKey)) {
    const QString versionKey = libraryKey + QLatin1Char('\\') + version;
    // FLAGS and HELPDIR are subkeys at this level too. Registration puts no win32 or win64 key
    // under them, so the reads below find nothing there.
    for (const QString& locale : registry.SubKeys(versionKey)) {
      // Both names are tried whatever this build's pointer size, since a module of the other size
      // may have registered the library.
      for (const char* platform : {"win32", "win64"}) {
        const QString key = versionKey + QLatin1Char('\\') + locale + QLatin1Char('\\') + QLatin1String(platform);
        if (const std::optional<QString> path = registry.ReadString(key, QString())) paths.push_back({key, *path});
      }
    }
  }
  return paths;
}

std::optional<TRegisteredPath> FindRelativeModulePath(const TRegistryFile& registry, const CLSID& clsid) {
  // The vector is a temporary that lives until the loop ends, so the match can be moved out of it.
  for (TRegisteredPath& registered : RegisteredModulePaths(registry, clsid))
    if (!registered.path.isEmpty() && !QDir::isAbsolutePath(registered.path)) return std::move(registered);
  return std::nullopt;
}
