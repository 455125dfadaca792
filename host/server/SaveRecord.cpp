/*
 * Asks the server about one save by its identifier and turns the SAVED attribute of the answer
 * into a bool.
 */
#include "host/server/SaveRecord.h"

#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Quoting.h"

bool SaveCommittedOnServer(IServerChannel& channel, const QString& saveId) {
  using namespace ServerProtocol;
  XmlDocument request = NewRequest(kSysParam, kSavedAction);
  request.DocumentElement().SetAttribute(kSaveId, saveId);
  const XmlDocument answer = ParseResultUtf8(channel.ExecXMLUtf8(request.XML().toUtf8()));
  const QString saved = GetStrAttr(answer.DocumentElement(), kSaved);
  // A missing attribute reads as the empty string and is refused here too, so an unclear answer
  // never passes for "not saved".
  if (saved != QStringLiteral("1") && saved != QStringLiteral("0"))
    throw EServerError(QStringLiteral("Сервер не ответил, сохранено ли прерванное сохранение %1: вместо SAVED=\"1\" "
                                      "или \"0\" пришло %2. Что сделать: сообщите администратору сервера.")
                           .arg(saveId, QuotedInput(saved)));
  return saved == QStringLiteral("1");
}
