#include "app/HostSession.h"

#include "host/server/EmbeddedServer.h"
#include "host/server/PostgresServer.h"
#include "host/session/Session.h"
#include "host/stores/ClientIni.h"
#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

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
        read(ClientIniValues(*stores)),
        server(OpenServer(folder, choice)),
        session(*stores, *server.channel, server.userId) {}
  std::unique_ptr<TClientStores> stores;
  TClientIniValues read;  // what client.ini held for the stores, to tell what this session changed
  OpenedServer server;
  TSession session;
};

HostSession::HostSession(const DataFolder& folder, const SessionServer& server)
    : folder_(folder), parts_(std::make_unique<Parts>(folder, server)) {}

HostSession::~HostSession() = default;

std::int64_t HostSession::UserId() const { return parts_->session.UserId(); }

bool HostSession::SaveStores() {
  if (!SaveClientStoreChanges(folder_.Path(), parts_->read, *parts_->stores)) return false;
  parts_->read = ClientIniValues(*parts_->stores);
  return true;
}

void HostSession::ShowDialog(IClientObject& object) {
  for (;;) {
    std::int32_t modalResult = mrNone;
    OleCheck(object.ShowModal(&modalResult));
    // Cancel, Esc, the title bar and a view-only OK end in another result: nothing is persisted.
    if (modalResult != mrOk) return;
    try {
      SaveStores();
      return;
    } catch (const EStoreError& error) {
      // The user's values are in the stores, and the dialog shows them again: saving can be tried
      // once the file is writable, or the dialog cancelled.
      HandleException(error);
    }
  }
}
