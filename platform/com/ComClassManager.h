#pragma once
// The factories of one module, in the order they were added. The class manager owns them: it frees
// one when another takes its class over, and the rest, newest first, when its module is finalised.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/sysutils/RuntimeExport.h"

class TComObjectFactory;

class USERPROP_RUNTIME_EXPORT TComClassManager {
public:
  TComClassManager() = default;
  ~TComClassManager();
  TComClassManager(const TComClassManager&) = delete;
  TComClassManager& operator=(const TComClassManager&) = delete;

  // Raises EComError when a factory already serves the CLSID: one identity is never served by two
  // classes.
  TComObjectFactory& AddFactory(std::unique_ptr<TComObjectFactory> factory);
  // The take-over of a class: frees the factory that serves the new one's CLSID, if any, then adds
  // the new one.
  TComObjectFactory& ReplaceFactory(std::unique_ptr<TComObjectFactory> factory);
  // Frees the factory of the class; false when there is none.
  bool RemoveFactory(const CLSID& classID);

  // nullptr when no factory serves the class.
  TComObjectFactory* GetFactoryFromClassID(const CLSID& classID) const;
  TComObjectFactory* GetFactoryFromClassName(const QString& className) const;
  // In the order they were added; the callback must not add or free factories.
  void ForEachFactory(const std::function<void(TComObjectFactory&)>& callback) const;
  std::size_t Count() const noexcept { return factories_.size(); }

  // Frees every factory, the newest first.
  void FreeFactories();

private:
  std::vector<std::unique_ptr<TComObjectFactory>> factories_;
};
