#pragma once
// The host's system data module: who the current user is, what the server lets them do, and the
// dataset that is refreshed after the user's properties were written to the server.
#include <QString>
#include <cstdint>
#include <functional>

#include "host/server/RefAccessMode.h"
#include "platform/sysutils/Installed.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TSysDM {
public:
  explicit TSysDM(std::int64_t currentUserId) : currentUserId_(currentUserId) {}
  TSysDM(const TSysDM&) = delete;
  TSysDM& operator=(const TSysDM&) = delete;

  std::int64_t CurrentUserId() const { return currentUserId_; }

  // Asks the server over the current channel; raises EServerError on an answer without a mode.
  TRefAccessMode GetReferenceAccessMode(const QString& refName) const;

  // The dataset lives on the server; refreshing tells whoever shows it (and tests) to read it anew.
  void RefreshDataset();
  int RefreshCount() const { return refreshCount_; }
  void SetOnRefreshDataset(std::function<void()> handler) { onRefresh_ = std::move(handler); }

private:
  std::int64_t currentUserId_;
  int refreshCount_ = 0;
  std::function<void()> onRefresh_;
};

// The instance the host application created; raises EServerError when there is none.
USERPROP_RUNTIME_EXPORT TSysDM& SysDM();

extern template class TInstalled<TSysDM>;
// Installs an instance and puts the previous one back when it goes out of scope.
using SysDMScope = TInstalled<TSysDM>::Scope;
