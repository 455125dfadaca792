/*
 * Builds the Russian sentence a user sees when a connection or a statement fails, and adds libpq's
 * text beneath it. ConnectionFailure picks its sentence from the connection object first and from
 * phrases in the error text after that; StatementFailure goes by the SQLSTATE alone. Both flatten
 * the server's text with LibpqDetail, and nothing is kept between calls.
 */
#include "host/server/postgres/PostgresMessages.h"

#include <libpq-fe.h>

#include <QStringList>

namespace {

// A detail with nothing but blanks in it leaves the sentence alone, without a dangling line break.
QString WithDetail(const QString& sentence, const QString& detail) {
  const QString line = LibpqDetail(detail);
  return line.isEmpty() ? sentence : sentence + u'\n' + line;
}

// The server words its refusals in its own language (lc_messages); English and Russian are known.
bool Says(const QString& text, std::initializer_list<const char*> phrases) {
  // One phrase found anywhere in the text is enough.
  for (const char* phrase : phrases) {
    if (text.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive)) return true;
  }
  return false;
}

QString Named(const char* value) { return value && *value ? QString::fromUtf8(value) : QStringLiteral("?"); }

}  // namespace

// Blank lines drop out: "FATAL:  no\n\tretry\n" splits into three pieces, the last one empty, and
// comes back as "FATAL: no retry".
QString LibpqDetail(const QString& text) {
  QStringList lines;
  for (QString line : text.split(u'\n')) {
    line.replace(u'\t', u' ');
    line = line.simplified();
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(u' ');
}

QString ConnectionFailure(const pg_conn* connection, const QString& where) {
  const QString detail = QString::fromUtf8(PQerrorMessage(connection));
  const QString database = Named(PQdb(connection));
  const QString user = Named(PQuser(connection));
  QString sentence;
  // Asked of libpq itself, so this case does not depend on the language of the text; the branches
  // below do.
  if (PQconnectionNeedsPassword(connection)) {
    sentence = QStringLiteral(
                   "Сервер (%1) требует пароль пользователя %2, а пароля нет. Запишите его в ~/.pgpass "
                   "строкой узел:порт:%3:%2:пароль (файл с правами 0600); пароль в командной строке "
                   "не передаётся")
                   .arg(where, user, database);
  } else if (Says(detail, {"timeout expired", "тайм-аут", "время ожидания"})) {
    sentence = QStringLiteral(
                   "Сервер (%1) не ответил вовремя. Проверьте, что он запущен и доступен по сети; "
                   "дольше ждать позволяет connect_timeout в строке подключения")
                   .arg(where);
  } else if (Says(detail, {"database \"", "база данных \""}) && Says(detail, {"does not exist", "не существует"})) {
    // Both groups of phrases have to match: a missing role also "does not exist", and a
    // pg_hba.conf refusal also names the database.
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
  } else {
    sentence = QStringLiteral(
                   "Не удалось подключиться к серверу (%1). Проверьте узел и порт в строке подключения "
                   "и что сервер запущен")
                   .arg(where);
  }
  return WithDetail(sentence, detail);
}

QString StatementFailure(const QString& where, const QString& sqlState, const QString& detail) {
  // 57014 is PostgreSQL's query_canceled, the state a statement timeout ends with.
  if (sqlState == QLatin1String("57014")) {
    return WithDetail(QStringLiteral("Сервер (%1) не выполнил запрос за отведённое время, и запрос прерван; "
                                     "ничего из него не сохранено. Повторите позже или сообщите администратору")
                          .arg(where),
                      detail);
  }
  // The schema's own functions word their refusals for the user already.
  if (sqlState == QLatin1String("28000") || sqlState == QLatin1String("42501") || sqlState == QLatin1String("54000")) {
    // The server's text is part of the sentence here, so WithDetail would show it twice. Both
    // values go into one arg call, which leaves a "%1" inside the server's text as it is.
    return QStringLiteral("Сервер (%1): %2").arg(where, LibpqDetail(detail));
  }
  return WithDetail(QStringLiteral("Сервер (%1) отклонил запрос").arg(where), detail);
}
