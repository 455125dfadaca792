#include "host/server/ServerChannel.h"

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

template class TInstalled<IServerChannel>;

QString ExecXML(const QString& request) {
  IServerChannel* channel = TInstalled<IServerChannel>::Current();
  if (!channel) throw EServerError(QStringLiteral("No connection to the application server"));
  return channel->ExecXML(request);
}
