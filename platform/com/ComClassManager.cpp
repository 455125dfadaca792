#include "platform/com/ComClassManager.h"

#include <algorithm>

#include "platform/com/ComObjectFactory.h"

TComClassManager::~TComClassManager() { FreeFactories(); }

TComObjectFactory* TComClassManager::GetFactoryFromClassID(const CLSID& classID) const {
  for (TComObjectFactory* factory : factories_)
    if (factory->ClassID() == classID) return factory;
  return nullptr;
}

TComObjectFactory* TComClassManager::GetFactoryFromClassName(const QString& className) const {
  for (TComObjectFactory* factory : factories_)
    if (factory->ClassName().compare(className, Qt::CaseInsensitive) == 0) return factory;
  return nullptr;
}

void TComClassManager::ForEachFactory(const std::function<void(TComObjectFactory&)>& callback) const {
  for (TComObjectFactory* factory : factories_) callback(*factory);
}

void TComClassManager::FreeFactories() {
  // Each delete removes the factory from the list.
  while (!factories_.empty()) delete factories_.back();
}

void TComClassManager::AddObjectFactory(TComObjectFactory* factory) { factories_.push_back(factory); }

void TComClassManager::RemoveObjectFactory(TComObjectFactory* factory) {
  factories_.erase(std::remove(factories_.begin(), factories_.end(), factory), factories_.end());
}
