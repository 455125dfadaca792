/*
 * Holds the rules that decide whether a save is refused, and the wording of each refusal. Only
 * CheckUserPropertyLimits raises by itself, looking at nothing but the entries it is given. The
 * other functions return a decision or a text, because the facts they need, such as stored counts,
 * total bytes and the access mode, are known to the caller, which raises the error within its own
 * transaction.
 */
#include "host/server/UserPropertyLimits.h"

#include "host/server/ServerProtocol.h"
#include "platform/sysutils/Exception.h"
#include "platform/sysutils/Quoting.h"

namespace {

// Characters as a database counts them: a character outside the BMP is one, not two halves.
qsizetype Characters(const QString& text) {
  // Counts every UTF-16 unit except low surrogates, so a pair counts once: "a" followed by an
  // emoji outside the BMP is three units but two characters.
  qsizetype count = 0;
  for (const QChar c : text) count += c.isLowSurrogate() ? 0 : 1;
  return count;
}

}  // namespace

// Stops at the first bad entry and writes nothing, so a caller that runs it before its writes
// refuses the save whole. An empty value passes; an empty name does not.
void CheckUserPropertyLimits(const std::vector<UserProperty>& properties) {
  for (const UserProperty& property : properties) {
    if (property.name.isEmpty())
      throw EServerError(QStringLiteral("Имя свойства пустое: сохранение отклонено целиком"));
    // Names are measured in characters, values in bytes; a length exactly at its limit is
    // accepted.
    const qsizetype length = Characters(property.name);
    if (length > kMaxUserPropertyNameLength) {
      throw EServerError(QStringLiteral("Имя свойства %1 длиннее %2 символов (в нём %3): сохранение отклонено целиком")
                             .arg(QuotedInput(property.name))
                             .arg(kMaxUserPropertyNameLength)
                             .arg(length));
    }
    const qsizetype bytes = property.value.size();
    if (bytes > kMaxUserPropertyValueBytes) {
      throw EServerError(
          QStringLiteral("Значение свойства %1 больше %2 байт (в нём %3 байт): сохранение отклонено целиком")
              .arg(QuotedInput(property.name))
              .arg(kMaxUserPropertyValueBytes)
              .arg(bytes));
    }
  }
}

QString TooManyUserPropertiesMessage(const QString& name, std::int64_t userId) {
  return QStringLiteral(
             "Свойство %1 не сохранено: у пользователя %2 было бы больше %3 свойств; сохранение отклонено "
             "целиком")
      .arg(QuotedInput(name))
      .arg(userId)
      .arg(kMaxUserPropertiesPerUser);
}

// Both texts go into one arg call, so a "%2" inside the name is not taken for the place of the
// reason.
QString LockedKeySaveMessage(const QString& name, const QString& reason) {
  return QStringLiteral(
             "Значение %1 задано администратором (%2), пользователь его не меняет: сохранение отклонено "
             "целиком, ничего не записано. Что сделать: закройте окно без сохранения этого значения или "
             "попросите администратора снять замок")
      .arg(QuotedInput(name), reason);
}

// The bytes are the total the user would hold after the save, not the size of the save. The MiB
// figure is a whole-number division: a limit of 5000000 bytes would read as 4.
QString TooManyUserPropertyBytesMessage(std::int64_t userId, long long bytes) {
  return QStringLiteral(
             "Параметры пользователя %1 заняли бы %2 байт, больше предела в %3 байт (%4 МиБ) на пользователя: "
             "сохранение отклонено целиком. Что сделать: сократите длинные значения и сохраните снова")
      .arg(userId)
      .arg(bytes)
      .arg(kMaxUserPropertyBytesPerUser)
      .arg(kMaxUserPropertyBytesPerUser / (1024 * 1024));
}

bool MaySaveUserProperties(std::int64_t mode) { return mode == 0 || mode == 3; }

QString RefusedSaveMessage(std::int64_t userId, std::int64_t mode) {
  // Expects a mode that MaySaveUserProperties refused. Modes 1 and 2 get the view-only text;
  // another, such as 7, gets the one below, which tells the administrator which modes to set.
  if (mode == 1 || mode == 2) {
    return QStringLiteral(
               "Пользователю %1 разрешён только просмотр его параметров (режим доступа к USERPROP %2): "
               "сохранение отклонено целиком, ничего не записано")
        .arg(userId)
        .arg(mode);
  }
  return QStringLiteral(
             "Пользователю %1 не разрешено сохранять параметры: режим доступа к USERPROP %2, а сохранять можно "
             "только в режимах 0 и 3; сохранение отклонено целиком, ничего не записано. Что сделать: администратор "
             "задаёт пользователю режим 0 или 3 (или 1 — только просмотр)")
      .arg(userId)
      .arg(mode);
}
