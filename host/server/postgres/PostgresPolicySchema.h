#pragma once
// The shared server's site policies: the table USERPROP_POLICY (name, value, locked, reason, who set
// it, when), owned by the schema's owner like every table, which no login reads or writes; the role
// userprop_admin, whose members change it and read and write any user's properties through
// definer functions; and a trigger on SYSPARAM that refuses, whatever program writes, a value of a
// locked key.
//
//   userprop_policies()                               every rule (userprop_user, userprop_admin)
//   userprop_policy_set(name, value, locked, reason)  adds or replaces a rule   (userprop_admin)
//   userprop_policy_unlock(name), userprop_policy_remove(name)
//   userprop_admin_user_load(login)                   a user's stored properties
//   userprop_admin_user_save(login, properties)       a JSON object {name: value}, one transaction
//   userprop_admin_user_copy(from, to, pattern)       a user's properties to another, locked keys left
//
// A name is a key's path (a property's name, "ClientParams/DocumentLog") or a group ending in "*".
#include <QByteArray>
#include <QString>
#include <vector>

class PostgresConnection;

// The role userprop_admin, made in the caller's transaction where it is missing; raises
// EServerError when the connected owner may not create it.
void EnsureAdminRole(PostgresConnection& connection);
// The statements above, the schema's own names with `schema` (quoted as an identifier), for the
// install's script.
std::vector<QByteArray> PolicySchemaScript(const QString& schema);
