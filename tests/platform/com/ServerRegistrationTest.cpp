/*
 * Checks what registering an in-process server writes into a TRegistryFile and that unregistering
 * takes out the same entries without touching those of others. The registries are built in the
 * tests themselves, and no file is loaded or saved. Helpers supply a type library, a server with
 * one class and a registry already holding foreign keys; each test alters its copy and then
 * compares single values, key lists or the whole text. Refused input must leave that text exactly
 * as it was.
 */
#include "platform/com/ServerRegistration.h"

#include <gtest/gtest.h>

#include "platform/sysutils/Exception.h"

namespace {

// The expected keys below spell both identifiers out as text, so a change here has to be repeated
// there.
const CLSID kClass = "{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"_guid;
const CLSID kOtherClass = "{4D564787-B8BE-4320-9F33-1B1BAB0AEC4A}"_guid;
// The space in the path is deliberate: the expected values hold the path as it is, with no quotes
// added.
const QString kModule = QStringLiteral("/opt/user prop/lib/libuserprop.so");

TTypeLibrary SampleTypeLib() {
  TTypeLibrary library;
  library.name = QStringLiteral("UserProp");
  library.helpString = QStringLiteral("UserProp Library");
  library.libid = "{77EDAE22-22AD-4190-81FC-644A61B09FEE}"_guid;
  // Version and locale turn into key names: {1, 0} becomes 1.0, and 0x409 becomes 409, hexadecimal
  // without a prefix.
  library.version = {1, 0};
  library.lcid = 0x409;
  return library;
}

// The result keeps the address of typeLib, so the library must outlive it. Passing a temporary
// would leave a dangling pointer, which is why each test holds the library in a local variable.
TInprocServerInfo SampleServer(const TTypeLibrary& typeLib, TThreadingModel model = tmSingle) {
  return TInprocServerInfo{
      kModule, &typeLib, {{kClass, QStringLiteral("UserProp.UserParams"), QStringLiteral("UserParams"), model}}};
}

QString Root(const QString& relative) { return ClassesRootKey(relative); }

// Wrapped in an optional to compare directly with ReadString, where nullopt stands for a value
// that is absent.
std::optional<QString> Text(const char* text) { return QString::fromUtf8(text); }

// Keys another server owns, with every parent the registration needs already present, so that
// unregistering must give back exactly this registry.
TRegistryFile ForeignRegistry() {
  TRegistryFile registry;
  registry.WriteString(Root(QStringLiteral("CLSID\\{4D564787-B8BE-4320-9F33-1B1BAB0AEC4A}\\InprocServer32")), QString(),
                       QStringLiteral("/usr/lib/other.so"));
  registry.WriteString(Root(QStringLiteral("Other.Thing\\CLSID")), QString(),
                       QStringLiteral("{4D564787-B8BE-4320-9F33-1B1BAB0AEC4A}"));
  // Another version of the same type library, registered by another build.
  registry.WriteString(Root(QStringLiteral("TypeLib\\{77EDAE22-22AD-4190-81FC-644A61B09FEE}\\2.0")), QString(),
                       QStringLiteral("UserProp Library 2"));
  registry.WriteString(QStringLiteral("HKEY_CURRENT_USER\\Software\\UserProp"), QStringLiteral("Path"),
                       QStringLiteral("C:\\x\\"));
  return registry;
}

TEST(ServerRegistration, WritesTheInprocAutomationServerLayout) {
  const TTypeLibrary typeLib = SampleTypeLib();
  TRegistryFile registry;
  // An explicit model is needed here, since the default tmSingle writes no ThreadingModel value to
  // check.
  RegisterInprocServer(registry, SampleServer(typeLib, tmApartment));

  const QString clsidKey = Root(QStringLiteral("CLSID\\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"));
  const QString libKey = Root(QStringLiteral("TypeLib\\{77EDAE22-22AD-4190-81FC-644A61B09FEE}\\1.0"));
  // An empty name means the default value of the key. The platform subkey follows the pointer size
  // of the test build: win64 for 8 bytes, win32 otherwise. HELPDIR is the module path without its
  // file name.
  const struct {
    QString key;
    const char* name;
    std::optional<QString> value;
  } expected[] = {
      {clsidKey, "", Text("UserParams")},
      {clsidKey + QStringLiteral("\\InprocServer32"), "", kModule},
      {clsidKey + QStringLiteral("\\InprocServer32"), "ThreadingModel", Text("Apartment")},
      {clsidKey + QStringLiteral("\\ProgID"), "", Text("UserProp.UserParams")},
      {clsidKey + QStringLiteral("\\TypeLib"), "", Text("{77EDAE22-22AD-4190-81FC-644A61B09FEE}")},
      {clsidKey + QStringLiteral("\\Version"), "", Text("1.0")},
      {Root(QStringLiteral("UserProp.UserParams")), "", Text("UserParams")},
      {Root(QStringLiteral("UserProp.UserParams\\CLSID")), "", Text("{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}")},
      {libKey, "", Text("UserProp Library")},
      {libKey + (sizeof(void*) == 8 ? QStringLiteral("\\409\\win64") : QStringLiteral("\\409\\win32")), "", kModule},
      {libKey + QStringLiteral("\\FLAGS"), "", Text("0")},
      {libKey + QStringLiteral("\\HELPDIR"), "", Text("/opt/user prop/lib")},
  };
  for (const auto& item : expected) {
    SCOPED_TRACE((item.key + QLatin1Char(' ') + QLatin1String(item.name)).toStdString());
    EXPECT_EQ(registry.ReadString(item.key, QLatin1String(item.name)), item.value);
  }
}

TEST(ServerRegistration, ThreadingModelValueFollowsTheModelAndNoneForSingle) {
  const TTypeLibrary typeLib = SampleTypeLib();
  const QString key = Root(QStringLiteral("CLSID\\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}\\InprocServer32"));
  const std::pair<TThreadingModel, std::optional<QString>> cases[] = {
      {tmSingle, std::nullopt}, {tmApartment, Text("Apartment")}, {tmFree, Text("Free")}, {tmBoth, Text("Both")}};
  for (const auto& [model, value] : cases) {
    SCOPED_TRACE(model);
    TRegistryFile registry;
    // Registered first with another model: re-registering must not leave its value behind.
    RegisterInprocServer(registry, SampleServer(typeLib, model == tmBoth ? tmFree : tmBoth));
    RegisterInprocServer(registry, SampleServer(typeLib, model));
    EXPECT_EQ(registry.ReadString(key, QStringLiteral("ThreadingModel")), value);
    // The module path is the default value and is present for each model; ThreadingModel makes it
    // two. The count would expose a leftover under some other name.
    EXPECT_EQ(registry.ValueNames(key).size(), value ? 2 : 1);
  }
}

TEST(ServerRegistration, UnregisteringRemovesExactlyWhatRegisteringWrote) {
  const TTypeLibrary typeLib = SampleTypeLib();
  const TRegistryFile before = ForeignRegistry();
  TRegistryFile registry = before;
  RegisterInprocServer(registry, SampleServer(typeLib));
  // Guards the comparison below, which would also hold if registering had written nothing.
  ASSERT_NE(registry.ToText(), before.ToText());

  UnregisterInprocServer(registry, SampleServer(typeLib));
  // Comparing the full text catches both leftovers and foreign keys removed by mistake. Version
  // 2.0 keeps the library's own key alive, so only the 1.0 branch may go.
  EXPECT_EQ(registry.ToText(), before.ToText());
}

TEST(ServerRegistration, UnregisteringRemovesTheTypeLibraryKeyWhenNoVersionIsLeft) {
  const TTypeLibrary typeLib = SampleTypeLib();
  TRegistryFile registry;
  RegisterInprocServer(registry, SampleServer(typeLib));
  UnregisterInprocServer(registry, SampleServer(typeLib));
  // The shared parents CLSID and TypeLib stay although they are now empty; the library's key goes
  // together with its last version.
  EXPECT_EQ(registry.Keys(), (QStringList{Root(QStringLiteral("CLSID")), Root(QStringLiteral("TypeLib"))}));
}

TEST(ServerRegistration, AProgIDTakenOverByAnotherClassSurvivesUnregistering) {
  const TTypeLibrary typeLib = SampleTypeLib();
  TRegistryFile registry;
  RegisterInprocServer(registry, SampleServer(typeLib));
  // Imitates another server registering the same ProgID later: the name now leads to a class this
  // server does not own.
  registry.WriteString(Root(QStringLiteral("UserProp.UserParams\\CLSID")), QString(), GUIDToString(kOtherClass));

  UnregisterInprocServer(registry, SampleServer(typeLib));
  EXPECT_EQ(registry.ReadString(Root(QStringLiteral("UserProp.UserParams\\CLSID")), QString()),
            std::optional<QString>(GUIDToString(kOtherClass)));
  // Ownership is judged per key, so the server's own class entry still goes while the ProgID
  // stays.
  EXPECT_FALSE(registry.KeyExists(Root(QStringLiteral("CLSID\\{7E26F648-7C4E-4F92-9FB7-F16BE2959CF1}"))));
}

TEST(ServerRegistration, AProgIDThatWouldReachOtherKeysIsRefusedBeforeAnyChange) {
  const TTypeLibrary typeLib = SampleTypeLib();
  // CLSID and TypeLib are names of shared branches, and a backslash would address a nested key.
  // The others break the form of a ProgID: a space, a dot that leads, trails or is doubled, and a
  // digit at the start.
  for (const QString& progID : {QStringLiteral("CLSID"), QStringLiteral("UserProp.A\\B"), QStringLiteral("TypeLib"),
                                QStringLiteral("User Prop.X"), QStringLiteral(".Lead"), QStringLiteral("UserProp..X"),
                                QStringLiteral("UserProp.X."), QStringLiteral("1UserProp.X")}) {
    SCOPED_TRACE(progID.toStdString());
    const TRegistryFile before = ForeignRegistry();
    TRegistryFile registry = before;
    TInprocServerInfo server = SampleServer(typeLib);
    server.classes[0].progID = progID;
    EXPECT_THROW(RegisterInprocServer(registry, server), ERegistryError);
    // Unregistering has to check as well: deleting the key named by a ProgID of CLSID would take
    // the entries of other servers with it.
    EXPECT_THROW(UnregisterInprocServer(registry, server), ERegistryError);
    EXPECT_EQ(registry.ToText(), before.ToText());
  }
}

TEST(ServerRegistration, AModulePathThatIsNotAbsoluteIsRefusedBeforeAnyChange) {
  const TTypeLibrary typeLib = SampleTypeLib();
  // A relative path would be resolved against the directory or search path of whichever host loads
  // the module. An empty path counts as not absolute.
  for (const QString& path : {QStringLiteral("libuserprop.so"), QStringLiteral("./libuserprop.so"),
                              QStringLiteral("lib/libuserprop.so"), QString()}) {
    SCOPED_TRACE(path.toStdString());
    const TRegistryFile before = ForeignRegistry();
    TRegistryFile registry = before;
    TInprocServerInfo server = SampleServer(typeLib);
    server.modulePath = path;
    EXPECT_THROW(RegisterInprocServer(registry, server), ERegistryError);
    EXPECT_EQ(registry.ToText(), before.ToText());
  }
}

}  // namespace
