#pragma once
// What the shared server's failures mean for the person in front of the program, in Russian and
// with what to do about them; libpq's own text follows on a line of its own, so that an
// administrator can still search for it.
#include <QString>

#include "host/server/postgres/PostgresExport.h"

struct pg_conn;

// libpq's text (several lines, indented with tabs) as one line.
USERPROP_POSTGRES_EXPORT QString LibpqDetail(const QString& text);

// A connection that could not be opened: no such database, no password (~/.pgpass), the login
// refused, no answer in time, or the server not reached at all. where: the server, as Where() says.
USERPROP_POSTGRES_EXPORT QString ConnectionFailure(const pg_conn* connection, const QString& where);

// A statement that failed with the server's SQLSTATE and libpq's text.
USERPROP_POSTGRES_EXPORT QString StatementFailure(const QString& where, const QString& sqlState, const QString& detail);
