#pragma once
// What the shared server's failures mean for the person in front of the program, in Russian and
// with what to do about them; libpq's own text follows on a line of its own, so that an
// administrator can still search for it.
#include <QString>
#include <QStringList>
#include <chrono>

#include "host/server/postgres/PostgresExport.h"

struct pg_conn;

// libpq's text (several lines, indented with tabs) as one line.
USERPROP_POSTGRES_EXPORT QString LibpqDetail(const QString& text);

// A connection that could not be opened: no such database, no password (~/.pgpass), the login
// refused, no answer in time, or the server not reached at all. where: the server, as Where() says;
// detail: libpq's text of every host tried.
USERPROP_POSTGRES_EXPORT QString ConnectionFailure(const pg_conn* connection, const QString& where,
                                                   const QString& detail);

// What is wrong with a connection string, naming the key: an unknown key, a value the key does not
// take, or text that is not a connection string at all; empty when nothing is.
USERPROP_POSTGRES_EXPORT QString ConninfoMistake(const QString& conninfo);

// Connecting took longer than the program waits for the server.
USERPROP_POSTGRES_EXPORT QString ConnectTimedOut(const QString& where, std::chrono::milliseconds wait);

// Every host the connection lists, "H (порт P)", in the order libpq tries them, and its parts.
struct HostList {
  QStringList shown, host, port, hostaddr;
};
USERPROP_POSTGRES_EXPORT HostList ListedHostParts(const pg_conn* connection);
USERPROP_POSTGRES_EXPORT QStringList ListedHosts(const pg_conn* connection);

// The milliseconds connect_timeout gives each host (libpq's own rule: 2 seconds at least).
USERPROP_POSTGRES_EXPORT long long ConnectTimeoutMs(const pg_conn* connection);

// A statement that failed with the server's SQLSTATE and libpq's text.
USERPROP_POSTGRES_EXPORT QString StatementFailure(const QString& where, const QString& sqlState, const QString& detail);
