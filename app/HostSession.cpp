#include "app/HostSession.h"

#include "host/server/EmbeddedServer.h"
#include "host/server/PostgresServer.h"
#include "host/server/ServerChannel.h"
#include "host/server/SysDM.h"
#include "host/stores/ClientIni.h"

namespace {

struct OpenedServer {
  std::unique_ptr<IServerChannel> channel;
  std::int64_t userId;
};

// The one place that knows the kinds of server.
OpenedServer OpenServer(const DataFolder& folder, const SessionServer& choice) {
  if (choice.conninfo.isEmpty()) {
    return {std::make_unique<EmbeddedServer>(folder.Path(), choice.userId), choice.userId};
  }
  auto shared = std::make_unique<PostgresServer>(choice.conninfo);
  const std::int64_t userId = shared->SessionUserId();
  return {std::move(shared), userId};
}

}  // namespace

struct HostSession::Parts {
  Parts(const DataFolder& folder, const SessionServer& choice)
      : stores(LoadClientStores(folder.Path())),
        storesScope(*stores),
        server(OpenServer(folder, choice)),
        channelScope(*server.channel),
        sysDM(server.userId),
        sysDMScope(sysDM) {}
  std::unique_ptr<TClientStores> stores;
  ClientStoresScope storesScope;
  OpenedServer server;
  ServerChannelScope channelScope;
  TSysDM sysDM;
  SysDMScope sysDMScope;
};

HostSession::HostSession(const DataFolder& folder, const SessionServer& server)
    : folder_(folder), parts_(std::make_unique<Parts>(folder, server)) {}

HostSession::~HostSession() = default;

std::int64_t HostSession::UserId() const { return parts_->sysDM.CurrentUserId(); }

void HostSession::SaveStores() const { SaveClientStores(folder_.Path(), *parts_->stores); }
