/*
 * Installs the stores, the channel and the session's own SysDM through scope members, which are
 * undone in reverse order.
 */
#include "host/session/Session.h"

TSession::TSession(TClientStores& stores, IServerChannel& channel, std::int64_t userId)
    : stores_(stores),
      channel_(channel),
      sysDM_(userId),
      storesScope_(stores),
      channelScope_(channel),
      sysDMScope_(sysDM_) {}
