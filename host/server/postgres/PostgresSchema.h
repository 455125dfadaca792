#pragma once
// The shared server's tables, the role userprop_user that every user's login role is granted, and
// the row-level security that keeps such a role to its own user's rows:
//   SYSPARAM             read, insert, update, delete: only its own user's rows
//   SYSUSER              read: its own row only; REFACCESS, USERCERT: read its own user's rows only
//   MSGSITE              read all
// and no writes anywhere else. Names (SYSPARAM.NAME, REFACCESS.REF_NAME) are unique and matched
// ignoring letter case by Unicode rules, whatever the database's own locale.
#include <QString>

class PostgresConnection;

// Creates what is missing, in one transaction, run by the database's owner; what exists already is
// left as it is, so running it again changes nothing. Raises EServerError (nothing created then)
// when the database is not UTF-8 or the connected role may not create the tables or the role.
void InstallPostgresSchema(PostgresConnection& connection);

// Text that compares two names ignoring letter case; every statement that matches a name uses it on
// both sides, so that the unique indexes serve the look-ups.
#define USERPROP_PG_FOLD(expression) "lower(" expression " COLLATE \"und-x-icu\")"
