#include "app/HostSession.h"

#include "host/server/EmbeddedServer.h"
#include "host/server/ServerChannel.h"
#include "host/server/SysDM.h"
#include "host/stores/ClientIni.h"

struct HostSession::Parts {
  Parts(const DataFolder& folder, std::int64_t userId)
      : stores(LoadClientStores(folder.Path())),
        storesScope(*stores),
        server(folder.Path(), userId),
        channelScope(server),
        sysDM(userId),
        sysDMScope(sysDM) {}
  std::unique_ptr<TClientStores> stores;
  ClientStoresScope storesScope;
  EmbeddedServer server;
  ServerChannelScope channelScope;
  TSysDM sysDM;
  SysDMScope sysDMScope;
};

HostSession::HostSession(const DataFolder& folder, std::int64_t userId)
    : folder_(folder), parts_(std::make_unique<Parts>(folder, userId)) {}

HostSession::~HostSession() = default;

void HostSession::SaveStores() const { SaveClientStores(folder_.Path(), *parts_->stores); }
