#pragma once
// The shared server's tables, the role userprop_user that every user's login role is granted, and
// the functions that are all such a role may use. Everything lives in a schema of its own
// (PostgresSettings::schema, "userprop"), owned by the schema's owner, in which no other role may
// create anything. userprop_user holds no privilege on any table: it may only EXECUTE these
// functions, owned by the schema's owner (SECURITY DEFINER, search_path fixed to pg_catalog and
// pg_temp, every name in them qualified), each working only on the rows of the SYSUSER row whose
// LOGIN is session_user:
//   userprop_session(ref)     the user's SYSUSER_ID, access mode to ref (0 when none), schema version
//   userprop_load(names)      the user's stored properties of a JSON array of names
//   userprop_save(properties) a JSON array of {name, value, loaded, changed}, merged per key, in
//                             the caller's transaction after the user's saves before it; refused
//                             whole in an access mode that does not edit, or beyond the limits of
//                             ServerRequests.h
//   userprop_certificates(), userprop_sites()   the lookup edits' record lists
//   userprop_save_marked(properties, id)        userprop_save, and the save's identifier recorded
//                             in its transaction (USERPROP_SAVE, the user's latest saves)
//   userprop_save_committed(id)                 whether the user's save of that identifier committed
//   userprop_policies()       the site's rules (from the fourth kind on; PostgresPolicySchema.h)
// Row-level security stays on every table as a second wall. Names (SYSPARAM.NAME,
// REFACCESS.REF_NAME) are unique and matched ignoring letter case by Unicode rules, whatever the
// database's own locale.
#include <QString>

#include "host/server/postgres/PostgresExport.h"

class PostgresConnection;

// The kind of schema this program installs and speaks to; recorded in USERPROP_SCHEMA. Kinds 1
// (the tables granted to userprop_user, no version) and 2 lived in the installer's current schema;
// the third, in a schema of its own, added the record of saves (USERPROP_SAVE), the fourth the
// site's policies (USERPROP_POLICY), the fifth the history of changes.
inline constexpr int kPostgresSchemaVersion = 5;

// Creates what is missing, or upgrades a schema of an earlier kind in place keeping every row, in
// one transaction, run by the database's owner. With nothing to change it only reads, taking no
// lock a session could wait for; a change waits for the tables a short while at most. Raises
// EServerError (nothing changed then) when the database is not UTF-8, the connected role is not
// the owner, the schema is owned by another role or another role may create objects in it, the
// tables are in use, or the schema is of a later kind than this program's.
USERPROP_POSTGRES_EXPORT void InstallPostgresSchema(PostgresConnection& connection);

// Text that compares two names ignoring letter case; every statement that matches a name uses it on
// both sides, so that the unique indexes serve the look-ups.
#define USERPROP_PG_FOLD(expression) "pg_catalog.lower(" expression " COLLATE pg_catalog.\"und-x-icu\")"
