#include "host/server/ServerChannel.h"

#include <atomic>

#include "platform/sysutils/Exception.h"

namespace {
std::atomic<IServerChannel*> currentChannel{nullptr};
}

IServerChannel* SetServerChannel(IServerChannel* channel) { return currentChannel.exchange(channel); }

IServerChannel* CurrentServerChannel() { return currentChannel.load(); }

QString ExecXML(const QString& request) {
  IServerChannel* channel = CurrentServerChannel();
  if (!channel) throw EServerError(QStringLiteral("No connection to the application server"));
  return channel->ExecXML(request);
}
