#include "platform/com/ComObjectFactory.h"

#include "platform/com/ComError.h"
#include "platform/com/ComServer.h"
#include "platform/com/TypeLibrary.h"

QString ThreadingModelName(TThreadingModel model) {
  switch (model) {
    case tmSingle: return QString();
    case tmApartment: return QStringLiteral("Apartment");
    case tmFree: return QStringLiteral("Free");
    case tmBoth: return QStringLiteral("Both");
  }
  return QString();
}

TComObjectFactory::TComObjectFactory(TComServer& server, TComObjectCreator create, const CLSID& classID,
                                     QString className, QString description, TClassInstancing instancing,
                                     TThreadingModel threadingModel)
    : server_(server),
      create_(std::move(create)),
      classID_(classID),
      className_(std::move(className)),
      description_(std::move(description)),
      instancing_(instancing),
      threadingModel_(threadingModel) {}

TComObjectFactory::~TComObjectFactory() = default;

HRESULT TComObjectFactory::QueryInterface(const IID& riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IClassFactory*>(this);
  return S_OK;
}

std::uint32_t TComObjectFactory::AddRef() { return ++refCount_; }

std::uint32_t TComObjectFactory::Release() { return --refCount_; }

HRESULT TComObjectFactory::CreateInstance(IUnknown* outer, const IID& riid, void** object) {
  ClearComErrorMessage();
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  try {
    const TComPtr<TComObject> created = CreateComObject();
    return created->QueryInterface(riid, object);
  } catch (...) {
    return HandleComException();
  }
}

HRESULT TComObjectFactory::LockServer(bool lock) {
  ClearComErrorMessage();
  // An unlock without a lock would let the count go below zero and keep the module loaded forever.
  return server_.CountLock(lock) ? S_OK : E_UNEXPECTED;
}

TComPtr<TComObject> TComObjectFactory::CreateComObject() {
  TComPtr<TComObject> created(create_(*this));
  if (!created) throw EComError(QStringLiteral("Внутренняя ошибка программы: фабрика класса %1 не создала объект").arg(className_));
  created->Initialize();
  return created;
}

QString TComObjectFactory::ProgID() const {
  if (className_.isEmpty()) return QString();
  return server_.ServerName() + QLatin1Char('.') + className_;
}

namespace {

const TCoClassInfo& CoClassOf(TComServer& server, const CLSID& classID) {
  const TTypeLibrary& typeLib = server.TypeLib();
  if (const TCoClassInfo* coClass = typeLib.FindCoClass(classID)) return *coClass;
  throw EComError(QStringLiteral("В библиотеке типов %1 нет класса %2. Что сделать: переустановите программу.").arg(typeLib.name, GUIDToString(classID)));
}

}  // namespace

TAutoObjectFactory::TAutoObjectFactory(TComServer& server, TComObjectCreator create, const CLSID& classID,
                                       TClassInstancing instancing, TThreadingModel threadingModel)
    : TAutoObjectFactory(server, std::move(create), CoClassOf(server, classID), instancing, threadingModel) {}

TAutoObjectFactory::TAutoObjectFactory(TComServer& server, TComObjectCreator create, const TCoClassInfo& coClass,
                                       TClassInstancing instancing, TThreadingModel threadingModel)
    : TComObjectFactory(server, std::move(create), coClass.clsid, coClass.name,
                        coClass.helpString.isEmpty() ? coClass.name : coClass.helpString, instancing,
                        threadingModel),
      defaultInterface_(coClass.defaultInterface) {}
