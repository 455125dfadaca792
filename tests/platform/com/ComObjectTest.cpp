// Objects, factories, the class manager and module start-up, on a server that lives in the test
// program itself.
#include <gtest/gtest.h>

#include "platform/com/ComError.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComObjectFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComServer.h"
#include "tests/platform/com/sample_module/SampleInterfaces.h"

// Stays outside the unnamed namespace; declared inside it, this would name a different function
// with internal linkage.
std::span<const ResourceEntry> TestComResources();

namespace {

const CLSID kLocalClass = "{9D59C8E9-CEBC-4033-ABAD-911195307D7E}"_guid;
const CLSID kInternalClass = "{4D564787-B8BE-4320-9F33-1B1BAB0AEC4A}"_guid;
// Fills result pointers before a call: only a callee that really writes null can turn it into
// nullptr. It must not be dereferenced.
void* const kGarbage = reinterpret_cast<void*>(0x1);

class TLocalSample : public TComImplements<TComObject, ISampleObject> {
public:
  using TComImplements::TComImplements;
  HRESULT GetEdition(std::int32_t* edition) override {
    *edition = edition_;
    return S_OK;
  }
  HRESULT SetTag(std::int32_t) override { return S_OK; }
  HRESULT GetTag(std::int32_t*) override { return S_OK; }
  HRESULT FailNextCreation(HRESULT) override { return S_OK; }
  HRESULT AttachTrace(QStringList*) override { return S_OK; }

protected:
  // Tells the tests which class was created: 1 for this one, 2 once the constructor of
  // TLocalExtended has overwritten it.
  std::int32_t edition_ = 1;
};

class TLocalExtended : public TLocalSample {
public:
  explicit TLocalExtended(TComObjectFactory& factory) : TLocalSample(factory) { edition_ = 2; }
};

// Its Initialize raises what the test put into `failure`.
class TFailingObject : public TComObject {
public:
  using TComObject::TComObject;
  // Static because the factory creates the object, so a test has no instance to prepare before
  // Initialize runs. It must be set first; an empty std::function throws std::bad_function_call.
  static inline std::function<void()> failure;
  void Initialize() override { failure(); }
};

class ComObjects : public testing::Test {
protected:
  TComObjectFactory* NewFactory(const CLSID& clsid, TComObjectCreator create = ComClass<TLocalSample>(),
                                TClassInstancing instancing = ciMultiInstance) {
    return &server_.AddFactory(
        std::make_unique<TComObjectFactory>(server_, std::move(create), clsid, QStringLiteral("Local"),
                                            QStringLiteral("Local sample"), instancing, tmApartment));
  }

  // No units are given, so starting this server registers nothing and each test sees just the
  // factories it adds.
  TComServer server_{{}, &TestComResources};
};

TEST_F(ComObjects, CreateInstanceNullsTheResultAndFreesWhatItCannotHandOver) {
  TComObjectFactory* factory = NewFactory(kLocalClass);
  // Keeps one object alive for two purposes: it supplies the non-null outer for the aggregation
  // row, and it makes 1 the count to return to after each refused call.
  const TComPtr<TComObject> outer = factory->CreateComObject();
  ASSERT_EQ(server_.ObjectCount(), 1);

  const struct {
    const char* label;
    IUnknown* outer;
    IID iid;
    HRESULT expected;
  } cases[] = {
      {"unknown interface", nullptr, "{00000000-1111-2222-3333-444444444444}"_guid, E_NOINTERFACE},
      {"aggregation", outer.Get(), IID_IUnknown, CLASS_E_NOAGGREGATION},
      {"class factory is not the object's", nullptr, IID_IClassFactory, E_NOINTERFACE},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    void* object = kGarbage;
    EXPECT_EQ(factory->CreateInstance(item.outer, item.iid, &object), item.expected);
    EXPECT_EQ(object, nullptr);
    // An object built before its interface query failed would leave the count at 2 if it were not
    // released.
    EXPECT_EQ(server_.ObjectCount(), 1);
  }
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ComObjects, ReferencesAreCountedPerObjectAndTheLastReleaseFreesIt) {
  TComObjectFactory* factory = NewFactory(kLocalClass);
  TComPtr<ISampleObject> sample;
  ASSERT_EQ(factory->CreateInstance(nullptr, ISampleObject::iid, sample.PutVoid()), S_OK);
  // The interface pointer is first cast to the class that implements it and then to its base,
  // where RefCount is reached. A count of 1 shows that creation left no reference beyond the one
  // in sample.
  EXPECT_EQ(static_cast<TComObject*>(static_cast<TLocalSample*>(sample.Get()))->RefCount(), 1u);

  TComPtr<IUnknown> unknown = sample.Query<IUnknown>();
  // The temporary from Query<ISampleObject> is released at the end of this line, leaving sample,
  // unknown and again with one reference each: 3, which AddRef raises to 4 and Release lowers to
  // 3.
  TComPtr<IUnknown> again = sample.Query<ISampleObject>().Query<IUnknown>();
  EXPECT_EQ(unknown, again) << "one IUnknown answers for the object";
  EXPECT_EQ(unknown->AddRef(), 4u);
  EXPECT_EQ(unknown->Release(), 3u);
  EXPECT_FALSE(sample.Query<IClassFactory>());

  unknown.Reset();
  again.Reset();
  EXPECT_EQ(server_.ObjectCount(), 1);
  sample.Reset();
  EXPECT_EQ(server_.ObjectCount(), 0);
}

TEST_F(ComObjects, AFailingInitializeBecomesItsCodeWithItsMessageAndFreesTheObject) {
  TComObjectFactory* factory = NewFactory(kLocalClass, ComClass<TFailingObject>());
  // The first row's exception carries an HRESULT and passes it on; the second is given none, so
  // the caller sees E_UNEXPECTED. The message arrives in both rows.
  const struct {
    const char* label;
    std::function<void()> failure;
    HRESULT expected;
  } cases[] = {
      {"code of its own", [] { throw EOleSysError(QStringLiteral("Нет доступа"), MakeHResult(0x80070005)); },
       MakeHResult(0x80070005)},
      {"any other failure", [] { throw EInOutError(QStringLiteral("Нет доступа")); }, E_UNEXPECTED},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.label);
    TFailingObject::failure = item.failure;
    void* object = kGarbage;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &object), item.expected);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(server_.ObjectCount(), 0);
    // CreateInstance can return only a number, so the text of the exception is fetched separately.
    EXPECT_EQ(TakeComErrorMessage(), QStringLiteral("Нет доступа"));
    try {
      OleCheck(item.expected);
      ADD_FAILURE() << "OleCheck let a failure pass";
    } catch (const EOleSysError& e) {
      EXPECT_EQ(e.ErrorCode(), item.expected);
      EXPECT_TRUE(e.Message().contains(QStringLiteral("0x"))) << e.what();
    }
  }
}

TEST_F(ComObjects, CanUnloadOnlyWithoutObjectsAndLocks) {
  TComObjectFactory* factory = NewFactory(kLocalClass);
  EXPECT_EQ(server_.DllCanUnloadNow(), S_OK);
  {
    TComPtr<TComObject> object = factory->CreateComObject();
    EXPECT_EQ(server_.DllCanUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(server_.DllCanUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(true), S_OK);
  // Locks nest: after two locks and one unlock, one remains and unloading is refused; the second
  // unlock brings the count to 0. A third is rejected and must not drive it to -1.
  EXPECT_EQ(factory->LockServer(true), S_OK);
  EXPECT_EQ(factory->LockServer(false), S_OK);
  EXPECT_EQ(server_.DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(false), S_OK);
  EXPECT_EQ(server_.DllCanUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(false), E_UNEXPECTED);
  EXPECT_EQ(server_.LockCount(), 0);
}

TEST_F(ComObjects, TheServerHoldsItsFactoriesUntilOneIsRemovedOrTheModuleFinalised) {
  TComObjectFactory* first = NewFactory(kLocalClass);
  TComObjectFactory* internal = NewFactory(kInternalClass, ComClass<TLocalSample>(), ciInternal);
  EXPECT_EQ(server_.ClassManager().GetFactoryFromClassID(kLocalClass), first);
  // The lower-case name finds the class registered as Local, so the lookup ignores case.
  EXPECT_EQ(server_.ClassManager().GetFactoryFromClassName(QStringLiteral("local")), first);
  EXPECT_THROW(NewFactory(kLocalClass), EComError);
  EXPECT_EQ(server_.ClassManager().Count(), 2u);

  // The second removal finds nothing and says so without throwing. The pointer first is not used
  // from here on, as the server has given up the factory.
  EXPECT_TRUE(server_.ClassManager().RemoveFactory(kLocalClass));
  EXPECT_FALSE(server_.ClassManager().RemoveFactory(kLocalClass));
  EXPECT_EQ(server_.ClassManager().GetFactoryFromClassID(kLocalClass), nullptr);
  EXPECT_EQ(server_.ClassManager().GetFactoryFromClassID(kInternalClass), internal);
  server_.FinaliseModule();
  EXPECT_EQ(server_.ClassManager().Count(), 0u);
}

TEST_F(ComObjects, DllGetClassObjectServesOnlyClassesForHosts) {
  TComObjectFactory* factory = NewFactory(kLocalClass);
  // Registered on purpose: its refusal below then comes from ciInternal, not from an unknown class
  // id.
  NewFactory(kInternalClass, ComClass<TLocalSample>(), ciInternal);

  TComPtr<IClassFactory> served;
  ASSERT_EQ(server_.DllGetClassObject(kLocalClass, IID_IClassFactory, served.PutVoid()), S_OK);
  EXPECT_EQ(served.Get(), static_cast<IClassFactory*>(factory));
  const struct {
    const char* label;
    CLSID clsid;
    IID iid;
    HRESULT expected;
  } refused[] = {
      {"internal class", kInternalClass, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"unknown class", CLSID_SampleObject, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"factory asked for another interface", kLocalClass, ISampleObject::iid, E_NOINTERFACE},
  };
  for (const auto& item : refused) {
    SCOPED_TRACE(item.label);
    void* object = kGarbage;
    EXPECT_EQ(server_.DllGetClassObject(item.clsid, item.iid, &object), item.expected);
    EXPECT_EQ(object, nullptr);
  }
}

TEST_F(ComObjects, AnAutomationFactoryTakesItsNamesFromTheTypeLibrary) {
  auto* factory = static_cast<TAutoObjectFactory*>(&server_.AddFactory(
      std::make_unique<TAutoObjectFactory>(server_, ComClass<TLocalSample>(), CLSID_SampleObject, ciMultiInstance)));
  EXPECT_EQ(factory->ClassName(), QStringLiteral("SampleObject"));
  EXPECT_EQ(factory->ProgID(), QStringLiteral("SampleLib.SampleObject"));
  EXPECT_EQ(factory->Description(), QStringLiteral("SampleObject"));
  EXPECT_EQ(factory->DefaultInterface(), ISampleObject::iid);
  // The exception comes from the constructor, before AddFactory could be called, so the count
  // below stays at 1.
  EXPECT_THROW(std::make_unique<TAutoObjectFactory>(server_, ComClass<TLocalSample>(), kLocalClass, ciMultiInstance),
               EComError);
  EXPECT_EQ(server_.ClassManager().Count(), 1u);
}

// Module start-up on a server of units that record what they do.
std::vector<std::string> unitLog;
// A global, like the log, because the units are plain function pointers and cannot carry state of
// their own.
bool secondUnitFails = false;

void FirstUnitInitialize(TComServer& server) {
  unitLog.push_back("init first");
  server.AddFactory(std::make_unique<TComObjectFactory>(server, ComClass<TLocalSample>(), kLocalClass,
                                                        QStringLiteral("Local"), QString(), ciMultiInstance));
}
void FirstUnitFinalize(TComServer&) { unitLog.push_back("fini first"); }
// Logs before it may throw, so a failed start still leaves init second in the log. Otherwise it
// replaces the first unit's factory under the same class id; AddFactory would throw for the
// duplicate.
void SecondUnitInitialize(TComServer& server) {
  unitLog.push_back("init second");
  if (secondUnitFails) throw EComError(QStringLiteral("second unit cannot start"));
  server.ReplaceFactory(std::make_unique<TComObjectFactory>(server, ComClass<TLocalExtended>(), kLocalClass,
                                                            QStringLiteral("Local"), QString(), ciMultiInstance));
}
void SecondUnitFinalize(TComServer&) { unitLog.push_back("fini second"); }
void ThirdUnitInitialize(TComServer&) { unitLog.push_back("init third"); }

// Third has no finalizer, which is why no log expects an entry for it on the way down.
constexpr TModuleUnit kUnits[] = {
    {"First", &FirstUnitInitialize, &FirstUnitFinalize},
    {"Second", &SecondUnitInitialize, &SecondUnitFinalize},
    {"Third", &ThirdUnitInitialize, nullptr},
};

class ModuleStartUp : public testing::Test {
protected:
  void SetUp() override {
    unitLog.clear();
    secondUnitFails = false;
  }

  // Goes the way a host does, through the class object to a new instance. The editions are 1 and
  // 2, so 0 is free to mean that none was created.
  std::int32_t EditionServed(TComServer& server) {
    TComPtr<IClassFactory> factory;
    EXPECT_EQ(server.DllGetClassObject(kLocalClass, IID_IClassFactory, factory.PutVoid()), S_OK);
    TComPtr<ISampleObject> object;
    if (!factory || FAILED(factory->CreateInstance(nullptr, ISampleObject::iid, object.PutVoid()))) return 0;
    std::int32_t edition = 0;
    object->GetEdition(&edition);
    return edition;
  }
};

TEST_F(ModuleStartUp, UnitsStartOnceInOrderAndTheLaterOneTakesTheClassOver) {
  {
    // The block ends the server's life before the last check, since its destructor is what runs
    // the finalizers, in reverse order of the starts.
    TComServer server(kUnits, &TestComResources);
    EXPECT_TRUE(unitLog.empty()) << "nothing starts before the first export";
    EXPECT_EQ(EditionServed(server), 2);
    EXPECT_EQ(EditionServed(server), 2);
    EXPECT_EQ(server.ClassManager().Count(), 1u);
    EXPECT_EQ(unitLog, (std::vector<std::string>{"init first", "init second", "init third"}));
  }
  EXPECT_EQ(unitLog,
            (std::vector<std::string>{"init first", "init second", "init third", "fini second", "fini first"}));
}

TEST_F(ModuleStartUp, AFailingUnitUndoesTheStartAndTheNextCallStartsOver) {
  TComServer server(kUnits, &TestComResources);
  secondUnitFails = true;
  void* object = kGarbage;
  EXPECT_EQ(server.DllGetClassObject(kLocalClass, IID_IClassFactory, &object), E_UNEXPECTED);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(TakeComErrorMessage(), QStringLiteral("second unit cannot start"));
  // Second gets no finalizer call because its start did not complete, First is undone, and Third
  // is never reached.
  EXPECT_EQ(unitLog, (std::vector<std::string>{"init first", "init second", "fini first"}));
  EXPECT_EQ(server.ClassManager().Count(), 0u);
  EXPECT_FALSE(server.IsInitialised());

  secondUnitFails = false;
  unitLog.clear();
  // The same server object is used again, so the failed start must have left nothing behind, such
  // as First's factory, whose class id would then be a duplicate.
  EXPECT_EQ(EditionServed(server), 2);
  EXPECT_EQ(unitLog, (std::vector<std::string>{"init first", "init second", "init third"}));
}

}  // namespace
