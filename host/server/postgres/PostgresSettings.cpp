/*
 * Starts from the struct's defaults and replaces one only when its environment variable is
 * non-empty, so an empty variable counts as unset. A value that fails its check raises
 * EServerError, and no half-filled settings reach the caller.
 */
#include "host/server/postgres/PostgresSettings.h"

#include <QRegularExpression>

#include "host/server/ServerProtocol.h"

PostgresSettings PostgresSettings::FromEnvironment() {
  PostgresSettings settings;
  const QString schema = qEnvironmentVariable("USERPROP_SERVER_SCHEMA");
  if (!schema.isEmpty()) {
    // Spliced into statements as it is, so only what PostgreSQL reads as a plain lower-case name.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plainName.match(schema).hasMatch()) {
      throw EServerError(QStringLiteral("USERPROP_SERVER_SCHEMA=%1 — не имя схемы. Что сделать: укажите имя из "
                                        "строчных латинских букв, цифр и знаков _, не длиннее 63 символов и не "
                                        "с цифры в начале (по умолчанию userprop)")
                             .arg(schema.left(80)));
    }
    settings.schema = schema;
  }
  const QString timeout = qEnvironmentVariable("USERPROP_SERVER_TIMEOUT");
  if (!timeout.isEmpty()) {
    bool ok = false;
    const double seconds = timeout.toDouble(&ok);
    if (!ok || !(seconds >= 1 && seconds <= 3600)) {
      throw EServerError(QStringLiteral("USERPROP_SERVER_TIMEOUT=%1 — не число секунд от 1 до 3600. Что сделать: "
                                        "укажите, сколько секунд ждать ответа сервера (по умолчанию 15)")
                             .arg(timeout.left(80)));
    }
    // Fractions survive down to the millisecond and the rest is cut off: 2.5 gives 2500 ms, 1.0009
    // gives 1000 ms.
    settings.wait = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  }
  return settings;
}
