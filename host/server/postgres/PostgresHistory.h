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

// The history's part of the schema's script (InstallPostgresSchema), in order; schema is the quoted
// name of the schema. The install has made userprop_admin before it runs.
void AppendPostgresHistoryScript(std::vector<QByteArray>& script, const QString& schema);
