// The sample module as a host meets it: registered into a registry file, found by ProgID, loaded,
// asked for objects, unregistered and unloaded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>

#include "platform/com/ComError.h"
#include "platform/com/ComHost.h"
#include "platform/com/RegistryStorage.h"
#include "platform/com/ServerRegistration.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/platform/com/sample_module/SampleInterfaces.h"

namespace {

const QString kProgID = QStringLiteral("SampleLib.SampleObject");
const QString kUnrelatedKey = QStringLiteral("HKEY_CLASSES_ROOT\\Unrelated.Thing");
// The quotes, backslashes, trailing backslash and Cyrillic letters must survive when the module
// reads the registry file and writes it back.
const QString kUnrelatedValue = QStringLiteral("Чужой \"класс\" C:\\path\\");
// A non-null start value for output pointers: finding null after a failed call then proves that
// the call cleared it. It is never dereferenced.
void* const kGarbage = reinterpret_cast<void*>(0x1);

QString ModulePath() { return QFileInfo(QStringLiteral(SAMPLE_MODULE_PATH)).absoluteFilePath(); }

// Lists written into by the module while it is loaded; they outlive any module unloaded at exit.
QStringList firstLoadTrace;
QStringList secondLoadTrace;

// Gives each test its own temporary folder and registry file, with the sample module already
// registered in it. Members are destroyed in reverse order, so environment_ goes before folder_
// removes the file that the variable points to.
class InprocServer : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    registryPath_ = folder_.filePath(QStringLiteral("registry.reg"));
    // Foreign keys are saved before the module registers, so later checks can tell whether
    // registering and unregistering merge into the file or replace it.
    TRegistryFile unrelated;
    unrelated.WriteString(kUnrelatedKey, QString(), kUnrelatedValue);
    unrelated.WriteString(kUnrelatedKey + QStringLiteral("\\CLSID"), QString(),
                          QStringLiteral("{4D564787-B8BE-4320-9F33-1B1BAB0AEC4A}"));
    SaveRegistry(registryPath_, unrelated);
    // Has to come before the registration call below, because this variable decides which file the
    // module writes its keys to.
    environment_.Set(kRegistryEnvironmentVariable, QFile::encodeName(registryPath_));

    // As a registration tool does: load the module and call its export.
    module_ = ::dlopen(SAMPLE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    ASSERT_EQ(Export<DllRegisterServerFunction>("DllRegisterServer")(), S_OK) << TakeComErrorMessage().toStdString();
  }

  // GoogleTest calls this even after a failed assertion in SetUp, so CloseModule has to accept a
  // handle that was never opened.
  void TearDown() override { CloseModule(); }

  template <class Function>
  Function Export(const char* name) {
    auto function = reinterpret_cast<Function>(::dlsym(module_, name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }
  HRESULT CanUnloadNow() { return Export<DllCanUnloadNowFunction>("DllCanUnloadNow")(); }
  // Both registration exports take no arguments and return an HRESULT, so one function type serves
  // for the two.
  HRESULT Unregister() { return Export<DllRegisterServerFunction>("DllUnregisterServer")(); }
  // Gives up the fixture's own handle; the library stays mapped while the host still holds
  // another. Clearing the pointer lets a test close early without TearDown closing the handle a
  // second time.
  void CloseModule() {
    if (module_ != nullptr) ::dlclose(module_);
    module_ = nullptr;
  }

  // Takes the route of a host: ProgID to class identifier through the registry, then creation
  // through the class factory. The checks here don't stop the test, so on failure the caller gets
  // an empty pointer and has to check it before use.
  TComPtr<ISampleObject> CreateByProgID() {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(kProgID, &clsid), S_OK);
    TComPtr<ISampleObject> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ISampleObject::iid, object.PutVoid()), S_OK)
        << TakeComErrorMessage().toStdString();
    return object;
  }

  // Registers a class without the module's help. With std::nullopt the class key exists but has no
  // InprocServer32 subkey, which makes a known class without an in-process server.
  void RegisterServerPath(const CLSID& clsid, const std::optional<QString>& modulePath) {
    UpdateRegistry([&](TRegistryFile& registry) {
      const QString key = ClassesRootKey(QStringLiteral("CLSID\\") + GUIDToString(clsid));
      registry.WriteString(key, QString(), QStringLiteral("Test class"));
      if (modulePath) registry.WriteString(key + QStringLiteral("\\InprocServer32"), QString(), *modulePath);
    });
  }

  QTemporaryDir folder_;
  QString registryPath_;
  ScopedEnvironment environment_;
  // Separate from the handle the host gets when it loads the module itself, so unloading needs
  // both to be released.
  void* module_ = nullptr;
};

TEST_F(InprocServer, RegistrationNamesTheModuleUnderTheLibraryAndClassNames) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(kProgID, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_SampleObject);
  // The ProgID was registered in mixed case, so this lookup succeeds only if key names are
  // compared without regard to case.
  EXPECT_EQ(CLSIDFromProgID(QStringLiteral("samplelib.sampleobject"), &clsid), S_OK) << "keys ignore letter case";

  const TRegistryFile registry = LoadRegistry(registryPath_);
  const QString classKey = ClassesRootKey(QStringLiteral("CLSID\\") + GUIDToString(CLSID_SampleObject));
  // An empty value name addresses the default value of the key, and that is where the module path
  // is stored.
  EXPECT_EQ(registry.ReadString(classKey + QStringLiteral("\\InprocServer32"), QString()), ModulePath());
  EXPECT_FALSE(registry.ValueExists(classKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")))
      << "a single-threaded class names no threading model";
  EXPECT_EQ(registry.ReadString(classKey + QStringLiteral("\\TypeLib"), QString()), GUIDToString(LIBID_SampleLib));
  EXPECT_EQ(registry.ReadString(ClassesRootKey(QStringLiteral("TypeLib\\%1\\1.0").arg(GUIDToString(LIBID_SampleLib))),
                                QString()),
            QStringLiteral("SampleLib Library — образец"));
  EXPECT_EQ(registry.ReadString(kUnrelatedKey, QString()), kUnrelatedValue);
}

TEST_F(InprocServer, CreatingByProgIDTwiceGivesTwoIndependentObjectsOfTheTakenOverClass) {
  TComPtr<ISampleObject> first = CreateByProgID();
  TComPtr<ISampleObject> second = CreateByProgID();
  ASSERT_TRUE(first && second);
  // COM defines object identity by the IUnknown pointer: two references mean the same object
  // exactly when their IUnknown pointers are equal. Other interface pointers carry no such
  // guarantee.
  EXPECT_NE(first.Query<IUnknown>(), second.Query<IUnknown>());

  // AddRef returns the new count, so 2 means one reference existed before. The Release that
  // follows restores the balance; without it the object would outlive its smart pointer.
  EXPECT_EQ(first->AddRef(), 2u) << "the host holds the only reference";
  EXPECT_EQ(first->Release(), 1u);
  // Both tags are set before either is read, so state shared between the objects would show up as
  // 9 in the first one.
  ASSERT_EQ(first->SetTag(7), S_OK);
  ASSERT_EQ(second->SetTag(9), S_OK);
  std::int32_t tag = 0;
  first->GetTag(&tag);
  EXPECT_EQ(tag, 7);
  second->GetTag(&tag);
  EXPECT_EQ(tag, 9);

  for (const TComPtr<ISampleObject>& object : {first, second}) {
    std::int32_t edition = 0;
    object->GetEdition(&edition);
    EXPECT_EQ(edition, 2) << "the second unit's class serves the identity";
  }
}

TEST_F(InprocServer, TheModuleCanUnloadOnlyWhenNoObjectAndNoLockIsLeft) {
  EXPECT_EQ(CanUnloadNow(), S_OK);
  TComPtr<ISampleObject> first = CreateByProgID();
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  TComPtr<ISampleObject> second = CreateByProgID();
  // One of two objects is gone and the module must still refuse, which shows that it counts live
  // objects instead of noting the last release.
  first.Reset();
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  second.Reset();
  EXPECT_EQ(CanUnloadNow(), S_OK);

  TComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_SampleObject, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
            S_OK);
  // A lock must hold the module even with no object alive. The factory pointer is still held when
  // the last check returns S_OK, so a reference to the factory alone doesn't block unloading.
  ASSERT_EQ(factory->LockServer(true), S_OK);
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(false), S_OK);
  EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(InprocServer, UnregisteringRemovesItsKeysAndKeepsEveryOther) {
  ASSERT_EQ(Unregister(), S_OK) << TakeComErrorMessage().toStdString();

  const QString text = QString::fromUtf8(ReadBytes(registryPath_));
  // Searches the raw text of the file instead of known keys, so a leftover in an unexpected key or
  // value is found too.
  for (const QString& trace : {GUIDToString(CLSID_SampleObject), GUIDToString(LIBID_SampleLib), kProgID, ModulePath()})
    EXPECT_FALSE(text.contains(trace, Qt::CaseInsensitive)) << trace.toStdString() << "\n" << text.toStdString();
  const TRegistryFile registry = LoadRegistry(registryPath_);
  EXPECT_EQ(registry.ReadString(kUnrelatedKey, QString()), kUnrelatedValue);
  EXPECT_TRUE(registry.KeyExists(kUnrelatedKey + QStringLiteral("\\CLSID")));

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(kProgID, &clsid), CO_E_CLASSSTRING);
  // Creation by class identifier skips the ProgID lookup, so this shows that the class key itself
  // is gone and not just the name leading to it.
  void* object = kGarbage;
  EXPECT_EQ(CoCreateInstance(CLSID_SampleObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

TEST_F(InprocServer, AFailureInsideTheModuleReachesTheHostAsItsCodeAndMessage) {
  const HRESULT accessDenied = MakeHResult(0x80070005);
  TComPtr<ISampleObject> first = CreateByProgID();
  // The request is made through one object but takes effect on the creation of another, so the
  // module keeps it outside the object.
  ASSERT_EQ(first->FailNextCreation(accessDenied), S_OK);

  void* object = kGarbage;
  EXPECT_EQ(CoCreateInstance(CLSID_SampleObject, nullptr, CLSCTX_INPROC_SERVER, ISampleObject::iid, &object),
            accessDenied);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(TakeComErrorMessage(), QStringLiteral("Sample object refused to start"));
  // The first object has to go before the check: while it lives the module answers S_FALSE anyway,
  // and a leaked failed object would go unnoticed.
  first.Reset();
  EXPECT_EQ(CanUnloadNow(), S_OK) << "the object that failed was freed";
}

// Each registration lets creation get to a different stage: finding the class, finding its server,
// loading the library, finding the export, and asking the module for the class. The stage that
// fails decides the code.
TEST_F(InprocServer, CreationFailuresGiveThePlatformsCodes) {
  const CLSID missingModule = "{00000000-0000-0000-0000-00000000000A}"_guid;
  const CLSID notALibrary = "{00000000-0000-0000-0000-00000000000B}"_guid;
  const CLSID noExport = "{00000000-0000-0000-0000-00000000000C}"_guid;
  const CLSID notServed = "{00000000-0000-0000-0000-00000000000D}"_guid;
  const CLSID noServerKey = "{00000000-0000-0000-0000-00000000000E}"_guid;
  RegisterServerPath(missingModule, folder_.filePath(QStringLiteral("gone/libnothing.so")));
  // The registry file serves as a file that exists but can't be loaded as a library.
  RegisterServerPath(notALibrary, registryPath_);
  RegisterServerPath(noExport, QStringLiteral(NOT_A_SERVER_PATH));
  // The real module under an identifier it doesn't know: loading and the export lookup succeed,
  // and the refusal comes from the module itself.
  RegisterServerPath(notServed, ModulePath());
  RegisterServerPath(noServerKey, std::nullopt);

  const struct {
    const char* label;
    CLSID clsid;
    std::uint32_t context;
    HRESULT expected;
  } cases[] = {
      {"never registered", "{00000000-0000-0000-0000-0000000000FF}"_guid, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"no in-process server", noServerKey, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"module path does not exist", missingModule, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"module is not a library", notALibrary, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"library lacks DllGetClassObject", noExport, CLSCTX_ALL, CO_E_ERRORINDLL},
      {"module does not serve the class", notServed, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
      {"out-of-process server asked for", CLSID_SampleObject, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
  };
  // Whatever the stage of failure, the output pointer must be cleared and a message must be
  // available.
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    void* object = kGarbage;
    const HRESULT hr = CoCreateInstance(item.clsid, nullptr, item.context, IID_IUnknown, &object);
    EXPECT_EQ(hr, item.expected) << HResultToString(hr).toStdString();
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(TakeComErrorMessage().isEmpty());
  }

  // The same failure through the throwing interface: the exception must carry the code and name
  // the file that could not be loaded.
  try {
    CreateComObject(missingModule);
    ADD_FAILURE() << "created";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), CO_E_DLLNOTFOUND);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("libnothing.so"))) << e.what();
  }
}

TEST_F(InprocServer, ProgIDsThatNameNoValidClassAreRefused) {
  // The nested entry leads to a valid, registered class, so its refusal is due to the backslash in
  // the ProgID. The broken entry is the opposite: a proper name with an unreadable identifier.
  UpdateRegistry([](TRegistryFile& registry) {
    registry.WriteString(ClassesRootKey(QStringLiteral("Broken.Thing\\CLSID")), QString(),
                         QStringLiteral("not a GUID"));
    registry.WriteString(ClassesRootKey(QStringLiteral("Nested\\Deep\\CLSID")), QString(),
                         GUIDToString(CLSID_SampleObject));
  });
  for (const QString& progID : {QStringLiteral("SampleLib.Missing"), QStringLiteral("Broken.Thing"), QString(),
                                QStringLiteral("Nested\\Deep")}) {
    SCOPED_TRACE(progID.toStdString());
    // Starts from a real identifier, so that GUID_NULL afterwards proves the failed call has
    // overwritten it.
    CLSID clsid = CLSID_SampleObject;
    EXPECT_EQ(CLSIDFromProgID(progID, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, GUID_NULL);
    EXPECT_FALSE(TakeComErrorMessage().isEmpty());
  }
  EXPECT_EQ(CLSIDFromProgID(kProgID, nullptr), E_INVALIDARG);
  EXPECT_THROW(ProgIDToClassID(QStringLiteral("SampleLib.Missing")), EOleSysError);
}

// Puts the working folder back however the test ends.
class ScopedWorkingFolder {
public:
  // The current folder is saved in the initialiser list, which runs before the body changes it.
  explicit ScopedWorkingFolder(const QString& path) : saved_(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(path));
  }
  ~ScopedWorkingFolder() { QDir::setCurrent(saved_); }

private:
  QString saved_;
};

TEST_F(InprocServer, AModuleRegisteredByARelativePathIsNeverLoaded) {
  // A working copy of the module planted in the working folder, as an attacker would leave it.
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("planted")));
  const QString planted[] = {folder_.filePath(QStringLiteral("libplanted.so")),
                             folder_.filePath(QStringLiteral("planted/libplanted.so"))};
  // The copies are complete modules, so loading one would succeed and leave it in the process,
  // where the check at the end of the loop finds it.
  for (const QString& copy : planted) ASSERT_TRUE(QFile::copy(ModulePath(), copy));
  // A local object, destroyed before the fixture removes its temporary folder, so the process
  // doesn't stay in a deleted folder.
  const ScopedWorkingFolder workingFolder(folder_.path());

  const QString serverKey =
      ClassesRootKey(QStringLiteral("CLSID\\") + GUIDToString(CLSID_SampleObject) + QStringLiteral("\\InprocServer32"));
  // The platform subkey is looked up among the registered keys, since either win64 or win32 may be
  // present; if both were, the last one listed would be used.
  QString typeLibKey;
  for (const QString& key : LoadRegistry(registryPath_).Keys())
    if (key.contains(GUIDToString(LIBID_SampleLib)) &&
        (key.endsWith(QLatin1String("\\win64")) || key.endsWith(QLatin1String("\\win32"))))
      typeLibKey = key;
  ASSERT_FALSE(typeLibKey.isEmpty());

  const struct {
    const char* label;
    QString key;
    QString path;
  } cases[] = {
      {"module beside the working folder", serverKey, QStringLiteral("./libplanted.so")},
      {"module below the working folder", serverKey, QStringLiteral("planted/libplanted.so")},
      {"bare file name", serverKey, QStringLiteral("libplanted.so")},
      {"type library of the class", typeLibKey, QStringLiteral("libplanted.so")},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    // Both paths are first reset to the absolute one, so a relative path from the previous case
    // can't cause the refusal in this one. In the type library case the module path itself is
    // valid, and creation must still fail.
    UpdateRegistry([&](TRegistryFile& registry) {
      registry.WriteString(serverKey, QString(), ModulePath());
      registry.WriteString(typeLibKey, QString(), ModulePath());
      registry.WriteString(item.key, QString(), item.path);
    });
    void* object = kGarbage;
    EXPECT_EQ(CoCreateInstance(CLSID_SampleObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_INVALIDVALUE);
    EXPECT_EQ(object, nullptr);
    const QString message = TakeComErrorMessage();
    EXPECT_TRUE(message.contains(item.key, Qt::CaseInsensitive) && message.contains(item.path))
        << message.toStdString();
    // With RTLD_NOLOAD, dlopen returns a handle only for a library that is already in the process,
    // so null means that no copy was loaded.
    for (const QString& copy : planted)
      EXPECT_EQ(::dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr) << copy.toStdString();
  }
}

TEST_F(InprocServer, LongRegistryValuesAreQuotedOnlyInPart) {
  const QString longClsid = u'{' + QString(100000, u'x') + u'}';
  // The leading slash makes the path absolute, so it isn't refused as relative and gets as far as
  // the failing load, whose message is examined.
  const QString longPath = u'/' + QString(3000, u'y') + QStringLiteral(".so");
  const CLSID longPathClass = "{00000000-0000-0000-0000-00000000000F}"_guid;
  UpdateRegistry([&](TRegistryFile& registry) {
    registry.WriteString(ClassesRootKey(QStringLiteral("Long.Thing\\CLSID")), QString(), longClsid);
  });
  RegisterServerPath(longPathClass, longPath);

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(QStringLiteral("Long.Thing"), &clsid), CO_E_CLASSSTRING);
  // Taken before the next call, whose own failure sets the message for the path.
  const QString clsidMessage = TakeComErrorMessage();
  void* object = kGarbage;
  EXPECT_EQ(CoCreateInstance(longPathClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_DLLNOTFOUND);
  const QString pathMessage = TakeComErrorMessage();
  for (const QString& message : {clsidMessage, pathMessage}) {
    EXPECT_LT(message.size(), 600) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8("(всего символов: "))) << message.toStdString();
  }
}

TEST_F(InprocServer, ACorruptRegistryIsReportedAndLeftAlone) {
  // After C++ escaping the value reads C:\bad with a single backslash. The format requires a
  // doubled one, so the whole file fails to parse.
  const QByteArray corrupt = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\x]\n\"Path\"=\"C:\\bad\"\n";
  WriteBytes(registryPath_, corrupt);

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(kProgID, &clsid), REGDB_E_READREGDB);
  EXPECT_TRUE(TakeComErrorMessage().contains(registryPath_));
  void* object = kGarbage;
  EXPECT_EQ(CoCreateInstance(CLSID_SampleObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_READREGDB);
  EXPECT_EQ(object, nullptr);
  // Registering has to read the existing file before adding to it, so it fails here as well
  // instead of starting a fresh file over the unreadable one.
  EXPECT_EQ(Export<DllRegisterServerFunction>("DllRegisterServer")(), SELFREG_E_CLASS);
  EXPECT_EQ(Unregister(), SELFREG_E_CLASS);
  EXPECT_TRUE(TakeComErrorMessage().contains(registryPath_));
  // Compared byte for byte, after both the registering and the unregistering call had a chance to
  // write.
  EXPECT_EQ(ReadBytes(registryPath_), corrupt);
}

TEST_F(InprocServer, AnIdleModuleIsUnloadedAndFinalisesItsUnitsInReverseOrder) {
  {
    TComPtr<ISampleObject> object = CreateByProgID();
    ASSERT_TRUE(object);
    firstLoadTrace.clear();
    // The units were initialised when the module was loaded, before this list was attached, so
    // attaching has to hand over the entries recorded up to then.
    object->AttachTrace(&firstLoadTrace);
  }
  EXPECT_EQ(firstLoadTrace,
            (QStringList{QStringLiteral("initialize SampleUnit"), QStringLiteral("initialize SampleExtendedUnit")}));

  // Two holders keep the library loaded: the fixture's handle, dropped here, and the host's, which
  // CoFreeUnusedLibraries drops once the module reports that it is idle. The object was released
  // at the end of the block above; while it lived, the module would not be idle.
  CloseModule();
  CoFreeUnusedLibraries();
  EXPECT_EQ(::dlopen(SAMPLE_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module is still loaded";
  EXPECT_EQ(firstLoadTrace,
            (QStringList{QStringLiteral("initialize SampleUnit"), QStringLiteral("initialize SampleExtendedUnit"),
                         QStringLiteral("finalize SampleExtendedUnit"), QStringLiteral("finalize SampleUnit")}));

  // Loaded again, the module starts from the beginning.
  TComPtr<ISampleObject> again = CreateByProgID();
  ASSERT_TRUE(again);
  secondLoadTrace.clear();
  // A list of its own keeps this load apart from the first. It must show the initialisation
  // entries alone: state left from the previous load would bring finalisation entries with it.
  again->AttachTrace(&secondLoadTrace);
  again->AttachTrace(nullptr);
  EXPECT_EQ(secondLoadTrace,
            (QStringList{QStringLiteral("initialize SampleUnit"), QStringLiteral("initialize SampleExtendedUnit")}));
}

// Needs neither a registry nor a loaded module, so it does without the fixture. A missing export
// and an extra one both fail the comparison, which keeps internal symbols from leaking into the
// module's interface.
TEST(InprocServerModule, ExportsExactlyTheFourServerFunctions) {
  QProcess nm;
  nm.start(QStringLiteral("nm"),
           {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(SAMPLE_MODULE_PATH)});
  ASSERT_TRUE(nm.waitForFinished()) << nm.errorString().toStdString();
  ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
  QStringList names;
  // A line of nm output ends with the symbol name after its address and type, so the last field
  // separated by a space is taken. Sorting makes the comparison independent of the listing order.
  for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    names += line.section(QLatin1Char(' '), -1);
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("DllCanUnloadNow"), QStringLiteral("DllGetClassObject"),
                                QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer")}));
}

}  // namespace
