/*
 * Owns a module's COM factories in a vector, at most one per class ID, and finds them by a linear
 * search. References and pointers handed out stay valid until that factory is freed, because
 * growth of the vector moves the owning pointers and not the factories themselves.
 */
#include "platform/com/ComClassManager.h"

#include <algorithm>

#include "platform/com/ComError.h"
#include "platform/com/ComObjectFactory.h"

TComClassManager::~TComClassManager() { FreeFactories(); }

TComObjectFactory& TComClassManager::AddFactory(std::unique_ptr<TComObjectFactory> factory) {
  // Checked before the move below, while the parameter still owns the factory. On a throw the list
  // is unchanged and the refused factory is freed with the parameter.
  if (const TComObjectFactory* existing = GetFactoryFromClassID(factory->ClassID())) {
    throw EComError(
        QStringLiteral(
            "Внутренняя ошибка программы: у класса %1 уже есть фабрика (%2); её нужно заменить, а не добавить вторую")
            .arg(GUIDToString(factory->ClassID()), existing->ClassName()));
  }
  return *factories_.emplace_back(std::move(factory));
}

TComObjectFactory& TComClassManager::ReplaceFactory(std::unique_ptr<TComObjectFactory> factory) {
  // Without this step AddFactory would throw for a class already served. The old factory is
  // destroyed here, so pointers to it must not be used afterwards.
  RemoveFactory(factory->ClassID());
  return AddFactory(std::move(factory));
}

bool TComClassManager::RemoveFactory(const CLSID& classID) {
  // The first match is enough, since AddFactory keeps class IDs unique; erasing it keeps the order
  // of the others.
  const auto found = std::find_if(factories_.begin(), factories_.end(),
                                  [&classID](const auto& factory) { return factory->ClassID() == classID; });
  if (found == factories_.end()) return false;
  factories_.erase(found);
  return true;
}

TComObjectFactory* TComClassManager::GetFactoryFromClassID(const CLSID& classID) const {
  for (const auto& factory : factories_)
    if (factory->ClassID() == classID) return factory.get();
  return nullptr;
}

// Names are not checked for uniqueness on adding, so the earliest added match wins; case is
// ignored.
TComObjectFactory* TComClassManager::GetFactoryFromClassName(const QString& className) const {
  for (const auto& factory : factories_)
    if (factory->ClassName().compare(className, Qt::CaseInsensitive) == 0) return factory.get();
  return nullptr;
}

void TComClassManager::ForEachFactory(const std::function<void(TComObjectFactory&)>& callback) const {
  // Adding or removing a factory inside the callback would invalidate the iterators of this loop.
  for (const auto& factory : factories_) callback(*factory);
}

// Pops one at a time because a vector's own clearing promises no order: of A, B and C, C goes
// first, then B, then A. A second call finds nothing to do, so the destructor may follow an
// explicit call.
void TComClassManager::FreeFactories() {
  while (!factories_.empty()) factories_.pop_back();
}
