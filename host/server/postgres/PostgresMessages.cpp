/*
 * Turns what libpq and the server report into Russian sentences for the user, and checks a
 * connection string before it is used. Connection failures are told apart mostly by fragments of
 * the message text, statement failures by the server's condition code. The raw text, folded to one
 * line, usually follows the sentence. The host helpers read the options back from a connection, so
 * they show what libpq resolved rather than what the caller typed. Nothing here keeps state or
 * sends anything to the server.
 */
#include "host/server/postgres/PostgresMessages.h"

#include <libpq-fe.h>

#include <QStringList>
#include <cstring>

namespace {

// The sentence stays on the first line and the folded detail takes the second. A detail of nothing
// but white space adds no line, so the message never ends in a bare line break.
QString WithDetail(const QString& sentence, const QString& detail) {
  const QString line = LibpqDetail(detail);
  return line.isEmpty() ? sentence : sentence + u'\n' + line;
}

// The server words its refusals in its own language (lc_messages); English and Russian are known.
bool Says(const QString& text, std::initializer_list<const char*> phrases) {
  for (const char* phrase : phrases) {
    // A phrase is a fragment found anywhere in the text, because host, user and database names
    // stand around it in the real message.
    if (text.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive)) return true;
  }
  return false;
}

// Covers both a null pointer and an empty string, so a sentence never has a gap where a name
// belongs.
QString Named(const char* value) { return value && *value ? QString::fromUtf8(value) : QStringLiteral("?"); }

}  // namespace

// Folds a message of several lines into one: "a:\n\tb  c\n" becomes "a: b c". Blank lines vanish,
// and text with no words gives an empty string, which WithDetail relies on.
QString LibpqDetail(const QString& text) {
  QStringList lines;
  for (QString line : text.split(u'\n')) {
    line.replace(u'\t', u' ');
    line = line.simplified();
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(u' ');
}

namespace {

// Reads one option as the connection holds it, defaults and environment included. An unset option
// and an empty one both come back as an empty string, so callers test isEmpty().
QString Option(const pg_conn* connection, const char* keyword) {
  QString value;
  // libpq allocates this array and it must be freed here; the value is copied into a QString
  // before that. The cast is needed because PQconninfo takes a non-const pointer, and the loop
  // condition allows for a null array.
  PQconninfoOption* options = PQconninfo(const_cast<pg_conn*>(connection));
  for (const PQconninfoOption* option = options; option && option->keyword; ++option) {
    if (option->val && std::strcmp(option->keyword, keyword) == 0) value = QString::fromUtf8(option->val);
  }
  PQconninfoFree(options);
  return value;
}

}  // namespace

// Host names are preferred for display, with the addresses standing in when no host is given.
// Splitting an empty string still yields one empty element, so with neither given the list has one
// entry, shown as "? (порт 5432)", and ports.first() always exists.
HostList ListedHostParts(const pg_conn* connection) {
  HostList list;
  const QString hosts = Option(connection, "host"), addresses = Option(connection, "hostaddr");
  const QStringList ports = Option(connection, "port").split(u',');
  list.host = hosts.isEmpty() ? addresses.split(u',') : hosts.split(u',');
  list.hostaddr = addresses.isEmpty() ? QStringList() : addresses.split(u',');
  for (qsizetype i = 0; i < list.host.size(); ++i) {
    // One port serves every host; none is libpq's default.
    QString port = ports.size() == list.host.size() ? ports.at(i) : ports.first();
    // An empty item within a list also means the default: host=a,b with port=,5433 gives a port
    // 5432 and b port 5433.
    if (port.isEmpty()) port = QStringLiteral("5432");
    list.port << port;
    list.shown
        << QStringLiteral("%1 (порт %2)").arg(list.host.at(i).isEmpty() ? QStringLiteral("?") : list.host.at(i), port);
  }
  return list;
}

QStringList ListedHosts(const pg_conn* connection) { return ListedHostParts(connection).shown; }

// The result is in milliseconds: 5 gives 5000, and 1 is raised to 2000. An unset, zero, negative
// or non-numeric value gives 24 hours, long enough that the caller's own deadline ends the wait
// first.
long long ConnectTimeoutMs(const pg_conn* connection) {
  bool whole = false;
  const int seconds = Option(connection, "connect_timeout").trimmed().toInt(&whole);
  if (!whole || seconds <= 0) return 24LL * 3600 * 1000;  // none: only the program's bound
  return std::max(seconds, 2) * 1000LL;
}

// The first matching branch decides the sentence, so the order matters: precise causes come before
// the general "could not connect" ones. Even with several hosts, a recognised phrase wins over the
// sentence about all of them. The raw detail is appended whichever branch was taken.
QString ConnectionFailure(const pg_conn* connection, const QString& where, const QString& detail) {
  const QString database = Named(PQdb(connection));
  const QString user = Named(PQuser(connection));
  // Relies on the caller's wording: a description of several hosts must begin with "узлы", or the
  // sentence for a single server is chosen.
  const bool several = where.startsWith(QStringLiteral("узлы"));
  QString sentence;
  if (PQconnectionNeedsPassword(connection)) {
    // The three values go in with one arg() call, so a percent sign inside a name is not taken for
    // a placeholder. The sample line puts the database (%3) before the user (%2), the order
    // ~/.pgpass expects.
    sentence = QStringLiteral(
                   "Сервер (%1) требует пароль пользователя %2, а пароля нет. Запишите его в ~/.pgpass "
                   "строкой узел:порт:%3:%2:пароль (файл с правами 0600); пароль в командной строке "
                   "не передаётся")
                   .arg(where, user, database);
  } else if (Says(detail, {"does not match host name"})) {
    sentence = QStringLiteral(
                   "Сертификат сервера (%1) выдан на другое имя, чем то, по которому программа подключалась, и "
                   "подключение отклонено: это может быть не тот сервер. Что сделать: укажите в host= имя, на "
                   "которое выдан сертификат сервера; если имя верное, администратор выпускает сертификат на него")
                   .arg(where);
  } else if (Says(detail, {"certificate verify failed", "self-signed certificate", "unable to get local issuer"})) {
    sentence = QStringLiteral(
                   "Сертификат сервера (%1) подписан не тем удостоверяющим центром, которому доверяет эта "
                   "программа, и подключение отклонено: это может быть не тот сервер. Что сделать: проверьте, что "
                   "sslrootcert (или ~/.postgresql/root.crt) — сертификат удостоверяющего центра вашей организации; "
                   "если он верный, сообщите администратору сервера")
                   .arg(where);
  } else if (Says(detail, {"root certificate file"})) {
    sentence = QStringLiteral(
                   "Для проверки сервера (%1) нет сертификата удостоверяющего центра. Что сделать: положите "
                   "сертификат удостоверяющего центра вашей организации в ~/.postgresql/root.crt или укажите его "
                   "файл в sslrootcert= строки подключения")
                   .arg(where);
  } else if (Says(detail, {"server does not support SSL"})) {
    sentence = QStringLiteral(
                   "Сервер (%1) не принимает шифрованные подключения, а строка подключения требует их (sslmode). "
                   "Что сделать: администратор включает на сервере ssl = on с сертификатом сервера")
                   .arg(where);
  } else if (Says(detail, {"session is read-only", "server is in hot standby mode"})) {
    sentence = QStringLiteral(
                   "Ни один из серверов (%1) не принимает изменения: те, что ответили, — резервные (только чтение), "
                   "а основной не ответил. Что сделать: проверьте, что основной сервер запущен и указан в host=; "
                   "если он вышел из строя, администратор делает резервный основным (pg_promote)")
                   .arg(where);
  } else if (Says(detail, {"timeout expired", "тайм-аут", "время ожидания"})) {
    sentence = QStringLiteral(
                   "Сервер (%1) не ответил вовремя. Проверьте, что он запущен и доступен по сети; "
                   "дольше ждать позволяет connect_timeout в строке подключения")
                   .arg(where);
  } else if (Says(detail, {"database \"", "база данных \""}) && Says(detail, {"does not exist", "не существует"})) {
    // Both fragments are required. A missing role also "does not exist", and a pg_hba.conf refusal
    // also names a database; each fails one of the two tests and goes on to the login branch
    // below.
    sentence = QStringLiteral(
                   "На сервере (%1) нет базы данных %2. Проверьте dbname в строке подключения; базу "
                   "создаёт администратор сервера")
                   .arg(where, database);
  } else if (Says(detail, {"authentication failed", "pg_hba.conf", "role \"", "роль \"", "не прошёл проверку",
                           "подлинности"})) {
    sentence = QStringLiteral(
                   "Сервер (%1) отказал во входе пользователю %2. Проверьте имя и пароль (~/.pgpass); "
                   "разрешён ли вход с этого компьютера, решает администратор в pg_hba.conf")
                   .arg(where, user);
  } else if (several) {
    sentence = QStringLiteral(
                   "Не удалось подключиться ни к одному из серверов (%1). Проверьте, что хотя бы один из них "
                   "запущен и доступен по сети, и узлы и порты в строке подключения")
                   .arg(where);
  } else {
    sentence = QStringLiteral(
                   "Не удалось подключиться к серверу (%1). Проверьте узел и порт в строке подключения "
                   "и что сервер запущен")
                   .arg(where);
  }
  return WithDetail(sentence, detail);
}

// Used when the program's own bound ran out, so there is no libpq text to append. The wait is
// shown in seconds with its fraction: 2500 ms reads as 2.5.
QString ConnectTimedOut(const QString& where, std::chrono::milliseconds wait) {
  return QStringLiteral(
             "Сервер (%1) не ответил вовремя: подключение не удалось за %2 с. Что сделать: проверьте, что сервер "
             "(и пул соединений перед ним, если он есть) запущен и доступен по сети; дольше ждать позволяет "
             "USERPROP_SERVER_TIMEOUT")
      .arg(where)
      .arg(wait.count() / 1000.0);
}

namespace {

// The keys whose values libpq checks only when it connects, with what each takes.
struct KnownValues {
  const char* key;
  QStringList values;  // empty: a whole number
};

// Values are compared exactly, case included. A value that libpq accepts but this table lacks is
// reported as a mistake, so the lists have to keep up with libpq. Keys not listed here, apart from
// port, are not checked.
const KnownValues kKnownValues[] = {
    {"sslmode", {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}},
    {"gssencmode", {"disable", "prefer", "require"}},
    {"channel_binding", {"disable", "prefer", "require"}},
    {"target_session_attrs", {"any", "read-write", "read-only", "primary", "standby", "prefer-standby"}},
    {"connect_timeout", {}},
    {"keepalives", {}},
    {"keepalives_idle", {}},
    {"keepalives_interval", {}},
    {"keepalives_count", {}},
    {"tcp_user_timeout", {}},
};

QString Mistake(const QString& what) {
  return QStringLiteral(
             "Строка подключения к серверу PostgreSQL неверна: %1. Что сделать: исправьте её в --server "
             "или USERPROP_SERVER (ключи и их значения описаны в документации libpq)")
      .arg(what);
}

}  // namespace

// Returns an empty string when no mistake is found, otherwise a sentence about the first option
// that has one. PQconninfoParse fills in only what the string itself gives, so values from the
// environment are not examined.
QString ConninfoMistake(const QString& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
  if (!options) {
    // libpq may leave the error null when it runs out of memory, hence the fallback text. The
    // message is copied before PQfreemem releases it.
    const QString detail = error ? LibpqDetail(QString::fromUtf8(error)) : QStringLiteral("нет памяти");
    PQfreemem(error);
    return Mistake(QStringLiteral("libpq не может её прочесть (%1)").arg(detail));
  }
  QString mistake;
  for (const PQconninfoOption* option = options; option->keyword && mistake.isEmpty(); ++option) {
    // The array has an entry for each option libpq knows; a null value means the string did not
    // give it.
    if (!option->val) continue;
    const QString value = QString::fromUtf8(option->val);
    for (const KnownValues& known : kKnownValues) {
      if (std::strcmp(option->keyword, known.key) != 0) continue;
      bool whole = false;
      // For a numeric key the comma expression runs toInt first, to set whole, and then yields the
      // verdict: " 10 " passes and "10s" does not.
      if (known.values.isEmpty() ? (value.trimmed().toInt(&whole), !whole) : !known.values.contains(value)) {
        mistake = Mistake(QStringLiteral("у ключа %1 значение «%2», а допустимы %3")
                              .arg(QLatin1String(known.key), value.left(80),
                                   known.values.isEmpty() ? QStringLiteral("только целые числа")
                                                          : known.values.join(QStringLiteral(", "))));
      }
    }
    // The port is checked apart from the table because it may be a list. An empty item is allowed
    // and stands for the default, so "5432,,5433" passes, while "5432,70000" is refused with the
    // whole value quoted.
    if (std::strcmp(option->keyword, "port") == 0) {
      for (const QString& port : value.split(u',')) {
        bool whole = false;
        const int number = port.trimmed().toInt(&whole);
        if (!port.isEmpty() && (!whole || number < 1 || number > 65535)) {
          mistake = Mistake(
              QStringLiteral("у ключа port значение «%1», а порт — целое число от 1 до 65535").arg(value.left(80)));
        }
      }
    }
  }
  // The mistake owns its text by now, so the array can go; the loop has no early return that would
  // skip this.
  PQconninfoFree(options);
  return mistake;
}

// Chooses by the five-character code, which does not depend on the server's language as the text
// does.
QString StatementFailure(const QString& where, const QString& sqlState, const QString& detail) {
  if (sqlState == QLatin1String("57014")) {
    return WithDetail(QStringLiteral("Сервер (%1) не выполнил запрос за отведённое время, и запрос прерван; "
                                     "ничего из него не сохранено. Повторите позже или сообщите администратору")
                          .arg(where),
                      detail);
  }
  // A standby answered: it takes no change, and only the connection string can send the program on.
  if (sqlState == QLatin1String("25006")) {
    return WithDetail(QStringLiteral("Сервер (%1) — резервный (только чтение) и не сохраняет изменения. Что сделать: "
                                     "перечислите в host= все серверы и добавьте в строку подключения "
                                     "target_session_attrs=read-write, чтобы программа подключалась к основному")
                          .arg(where),
                      detail);
  }
  // The schema's own functions word their refusals for the user already.
  if (sqlState == QLatin1String("28000") || sqlState == QLatin1String("42501") || sqlState == QLatin1String("54000")) {
    // The server's text becomes the sentence itself, after the server's name, instead of a second
    // line below a general one.
    return QStringLiteral("Сервер (%1): %2").arg(where, LibpqDetail(detail));
  }
  // Any other code ends here, an empty one included, and the detail is then the only clue to the
  // cause.
  return WithDetail(QStringLiteral("Сервер (%1) отклонил запрос").arg(where), detail);
}
