/*
 * Turns a request for a class into a new object: CreateInstance checks its arguments,
 * CreateComObject calls the stored creator, takes the first reference and runs Initialize, and the
 * requested interface is then queried. Factories and objects meet at the module, which keeps the
 * object and lock counts and supplies the server name for ProgIDs. The automation variant differs
 * in construction, where it takes its identity from a coclass of the module's type library.
 */
#include "platform/com/ComObjectFactory.h"

#include "platform/com/ComError.h"
#include "platform/com/ComModule.h"
#include "platform/com/TypeLibrary.h"

QString ThreadingModelName(TThreadingModel model) {
  switch (model) {
    case tmSingle:
      return QString();
    case tmApartment:
      return QStringLiteral("Apartment");
    case tmFree:
      return QStringLiteral("Free");
    case tmBoth:
      return QStringLiteral("Both");
  }
  // Reached only by a value outside the enumeration, which is then treated like tmSingle.
  return QString();
}

TComObjectFactory::TComObjectFactory(TComModule& module, TComObjectCreator create, const CLSID& classID,
                                     QString className, QString description, TClassInstancing instancing,
                                     TThreadingModel threadingModel)
    : module_(module),
      create_(std::move(create)),
      classID_(classID),
      className_(std::move(className)),
      description_(std::move(description)),
      instancing_(instancing),
      threadingModel_(threadingModel) {}

TComObjectFactory::~TComObjectFactory() = default;

// An object's constructor, here with the factory: the object unit knows only the module it counts
// in, and the factory the objects it makes.
TComObject::TComObject(TComObjectFactory& factory) : factory_(&factory), module_(factory.Module()) {
  // Pairs with the decrement in the destructor, which also runs when a derived constructor raises,
  // so a failed construction leaves the count unchanged.
  module_.CountObject(true);
}

HRESULT TComObjectFactory::QueryInterface(const IID& riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IClassFactory*>(this);
  return S_OK;
}

std::uint32_t TComObjectFactory::AddRef() { return ++refCount_; }

// The count is only reported back: DllCanUnloadNow does not look at it, so a host that wants the
// module kept for its factory alone needs LockServer.
std::uint32_t TComObjectFactory::Release() { return --refCount_; }

HRESULT TComObjectFactory::CreateInstance(IUnknown* outer, const IID& riid, void** object) {
  ClearComErrorMessage();
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  try {
    // The count is 1 here and a successful query makes it 2; leaving the scope drops it to 1, the
    // caller's reference, or to 0 after a failed query.
    const TComPtr<TComObject> created = CreateComObject();
    return created->QueryInterface(riid, object);
  } catch (...) {
    return HandleComException();
  }
}

HRESULT TComObjectFactory::LockServer(bool lock) {
  ClearComErrorMessage();
  // An unlock without a lock would let the count go below zero and keep the module loaded forever.
  return module_.CountLock(lock) ? S_OK : E_UNEXPECTED;
}

TComPtr<TComObject> TComObjectFactory::CreateComObject() {
  // The reference is taken before Initialize, so a temporary AddRef and Release in there goes 1,
  // 2, 1 and does not delete the object; if Initialize raises, the pointer frees it.
  TComPtr<TComObject> created(create_(*this));
  if (!created)
    throw EComError(QStringLiteral("Внутренняя ошибка программы: фабрика класса %1 не создала объект").arg(className_));
  created->Initialize();
  return created;
}

// Built anew on each call: server "UserProp" and class "UserParams" give "UserProp.UserParams".
// Asking for the server name may read the type library and so raise.
QString TComObjectFactory::ProgID() const {
  if (className_.isEmpty()) return QString();
  return module_.ServerName() + QLatin1Char('.') + className_;
}

namespace {

const TCoClassInfo& CoClassOf(TComModule& module, const CLSID& classID) {
  const TTypeLibrary& typeLib = module.TypeLib();
  if (const TCoClassInfo* coClass = typeLib.FindCoClass(classID)) return *coClass;
  throw EComError(QStringLiteral("В библиотеке типов %1 нет класса %2. Что сделать: переустановите программу.")
                      .arg(typeLib.name, GUIDToString(classID)));
}

}  // namespace

TAutoObjectFactory::TAutoObjectFactory(TComModule& module, TComObjectCreator create, const CLSID& classID,
                                       TClassInstancing instancing, TThreadingModel threadingModel)
    : TAutoObjectFactory(module, std::move(create), CoClassOf(module, classID), instancing, threadingModel) {}

// A coclass without a help string is described by its name.
TAutoObjectFactory::TAutoObjectFactory(TComModule& module, TComObjectCreator create, const TCoClassInfo& coClass,
                                       TClassInstancing instancing, TThreadingModel threadingModel)
    : TComObjectFactory(module, std::move(create), coClass.clsid, coClass.name,
                        coClass.helpString.isEmpty() ? coClass.name : coClass.helpString, instancing, threadingModel),
      defaultInterface_(coClass.defaultInterface) {}
