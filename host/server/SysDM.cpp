/*
 * Turns the server's XML answer about a reference into a number from 0 to 255, counts refreshes
 * before passing them on to a single handler, and gives callers the currently installed instance.
 */
#include "host/server/SysDM.h"

#include "host/server/ServerChannel.h"
#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Conversions.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

template class TInstalled<TSysDM>;

TRefAccessMode TSysDM::GetReferenceAccessMode(const QString& refName) const {
  const XmlDocument request = NewRequest(refName, ServerProtocol::kAccess);
  const XmlDocument answer = ParseResult(ExecXML(request.XML()));
  const QString text = GetStrAttr(answer.DocumentElement(), ServerProtocol::kAccessMode);
  // Text that is missing or not a number becomes -1, so one range test refuses it along with 256
  // and above, and the cast gets only 0 to 255.
  const int mode = StrToIntDef(text, -1);
  if (mode < 0 || mode > 255) {
    throw EServerError(QStringLiteral("Сервер не сообщил режим доступа к справочнику %1 (ACCESS_MODE=%2). Что сделать: "
                                      "повторите; если ошибка не исчезнет, сообщите администратору сервера.")
                           .arg(refName, QuotedInput(text)));
  }
  return static_cast<TRefAccessMode>(mode);
}

void TSysDM::RefreshDataset() {
  // Counted first, so a handler that asks RefreshCount() already sees this refresh.
  ++refreshCount_;
  if (onRefresh_) onRefresh_();
}

TSysDM& SysDM() {
  TSysDM* instance = TInstalled<TSysDM>::Current();
  if (!instance)
    throw EServerError(
        QStringLiteral("Внутренняя ошибка программы: системный модуль данных не создан. Что сделать: перезапустите "
                       "программу; если ошибка повторится, сообщите разработчикам."));
  return *instance;
}
