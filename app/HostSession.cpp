#include "app/HostSession.h"

#include "host/server/EmbeddedServer.h"
#include "host/server/ServerChannel.h"
#include "host/server/SysDM.h"
#include "host/stores/ClientIni.h"
#include "host/ui/ClientObject.h"
#include "platform/com/ComError.h"
#include "platform/sysutils/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

struct HostSession::Parts {
  Parts(const DataFolder& folder, std::int64_t userId)
      : stores(LoadClientStores(folder.Path())),
        read(ClientIniValues(*stores)),
        storesScope(*stores),
        server(folder.Path(), userId),
        channelScope(server),
        sysDM(userId),
        sysDMScope(sysDM) {}
  std::unique_ptr<TClientStores> stores;
  TClientIniValues read;  // what client.ini held for the stores, to tell what this session changed
  ClientStoresScope storesScope;
  EmbeddedServer server;
  ServerChannelScope channelScope;
  TSysDM sysDM;
  SysDMScope sysDMScope;
};

HostSession::HostSession(const DataFolder& folder, std::int64_t userId)
    : folder_(folder), parts_(std::make_unique<Parts>(folder, userId)) {}

HostSession::~HostSession() = default;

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
