#pragma once
// The shared server's part of the history (host/server/ServerHistory.h), installed with the schema:
// the tables SYSPARAM_HISTORY (the records), SYSPARAM_HISTORY_USAGE (each user's records and bytes,
// kept by the saves) and HISTORY_RETENTION (what the site keeps: one row of KEEP_DAYS and
// KEEP_RECORDS, 365 and 10,000 without one), on which no login has any privilege, and the functions:
//   userprop_history_record(...)  called by userprop_save only, in its transaction
//   userprop_history()            the session user's records, newest first      (userprop_user)
//   userprop_history_not_applied(save_id)  marks his client parameter records (userprop_user)
//   userprop_history_of(login)    any user's records, every user's without one  (userprop_admin)
#include <QByteArray>
#include <QString>
#include <vector>

class PostgresConnection;

// Whether the administrators' role may be had: it exists, or the installing role may create it
// (only read). Where neither, only the owner reads every user's records until a superuser creates
// userprop_admin and the schema is installed again.
enum class PostgresAdminRole { Exists, Creatable, Unavailable };
PostgresAdminRole FindPostgresAdminRole(PostgresConnection& connection);
// Creates userprop_admin where FindPostgresAdminRole said Creatable.
void CreatePostgresAdminRole(PostgresConnection& connection);

// The history's part of the schema's script (InstallPostgresSchema), in order; schema is the quoted
// name of the schema; the administrators' grants only where there is the role.
void AppendPostgresHistoryScript(std::vector<QByteArray>& script, const QString& schema, bool administrators);
