#include "host/server/ServerChannel.h"

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"

template class TInstalled<IServerChannel>;

QString ExecXML(const QString& request) {
  IServerChannel* channel = TInstalled<IServerChannel>::Current();
  if (!channel)
    throw EServerError(
        QStringLiteral("Нет соединения с сервером приложений. Что сделать: перезапустите программу; если ошибка "
                       "повторится, проверьте настройки сервера."));
  return channel->ExecXML(request);
}
