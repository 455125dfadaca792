#pragma once
// The factories of one module, in the order they were created. Factories enter and leave it
// themselves (constructor and destructor); the class manager deletes the ones still in it when
// its module is finalised.
#include <QString>
#include <functional>
#include <vector>

#include "platform/com/Guid.h"

class TComObjectFactory;

class TComClassManager {
public:
  TComClassManager() = default;
  ~TComClassManager();
  TComClassManager(const TComClassManager&) = delete;
  TComClassManager& operator=(const TComClassManager&) = delete;

  // nullptr when no factory serves the class.
  TComObjectFactory* GetFactoryFromClassID(const CLSID& classID) const;
  TComObjectFactory* GetFactoryFromClassName(const QString& className) const;
  // In creation order; the callback must not create or free factories.
  void ForEachFactory(const std::function<void(TComObjectFactory&)>& callback) const;
  std::size_t Count() const noexcept { return factories_.size(); }

  // Deletes every factory still present, the newest first.
  void FreeFactories();

private:
  friend class TComObjectFactory;
  void AddObjectFactory(TComObjectFactory* factory);
  void RemoveObjectFactory(TComObjectFactory* factory);

  std::vector<TComObjectFactory*> factories_;
};
