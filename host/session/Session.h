#pragma once
// What one session installs for the code it runs (pages, the dialog, SysDM's requests): the three
// parameter stores, the channel to the application server, and SysDM for the server's user. The
// stores and the channel belong to whoever opened them (client.ini and a server for the host
// application, memory and a recording channel for a test); the session borrows them for as long as
// it lives, then puts back what was installed before.
#include <cstdint>

#include "host/server/ServerChannel.h"
#include "host/server/SysDM.h"
#include "host/stores/ClientStores.h"
#include "platform/sysutils/RuntimeExport.h"

class USERPROP_RUNTIME_EXPORT TSession {
public:
  TSession(TClientStores& stores, IServerChannel& channel, std::int64_t userId);
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  TClientStores& Stores() const { return stores_; }
  IServerChannel& Channel() const { return channel_; }
  TSysDM& SysDM() { return sysDM_; }
  std::int64_t UserId() const { return sysDM_.CurrentUserId(); }

private:
  TClientStores& stores_;
  IServerChannel& channel_;
  TSysDM sysDM_;
  ClientStoresScope storesScope_;
  ServerChannelScope channelScope_;
  SysDMScope sysDMScope_;
};
