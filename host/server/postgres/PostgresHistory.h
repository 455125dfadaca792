#pragma once
// The shared server's part of the history (host/server/ServerHistory.h), installed with the schema:
// the tables SYSPARAM_HISTORY (the records), SYSPARAM_HISTORY_USAGE (each user's records and bytes,
// kept by the saves) and HISTORY_RETENTION (what the site keeps: one row of KEEP_DAYS and
// KEEP_RECORDS, 365 and 10,000 without one), on which no login has any privilege, and the functions:
//   userprop_history_record(...)  called by userprop_save only, in its transaction
//   userprop_history()            the session user's records, newest first      (userprop_user)
//   userprop_history_not_applied(save_id)  marks his client parameter records (userprop_user)
//   userprop_history_of(login)    any user's records, every user's without one  (userprop_admin)
#include <QString>

class PostgresConnection;

// Run by InstallPostgresSchema in its transaction; schema is the quoted name of the schema.
void InstallPostgresHistory(PostgresConnection& connection, const QString& schema);
