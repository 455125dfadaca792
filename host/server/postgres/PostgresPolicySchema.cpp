/*
 * Builds the SQL that installs site policies: a rule table, the functions that work on it, a
 * trigger that guards SYSPARAM, and the rights to call them. The statements are kept as text with
 * placeholders, which WithSchema fills in, and PolicySchemaScript returns them in the order they
 * have to run. At run time the functions lean on one another: the trigger asks userprop_lock_of
 * about each key, and the administrator's copy goes through the administrator's save, so it meets
 * the same trigger and history. EnsureAdminRole has to come before the script, because the grants
 * name userprop_admin.
 */
#include "host/server/postgres/PostgresPolicySchema.h"

#include "host/server/ServerProtocol.h"
#include "host/server/ServerRequests.h"
#include "host/server/postgres/PostgresConnection.h"

namespace {

// Every function fixes its search_path to the catalogue alone and names the schema's own objects
// with the schema, so that no object of a caller's can stand in for one of them.
#define DEFINER "SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
// Makes names that differ only in letter case equal: ClientParams/DocumentLog and
// clientparams/documentlog fold to one text. Each ON CONFLICT below finds its unique index by this
// very expression, so the index on USERPROP_POLICY and the one on SYSPARAM (SYSUSER_ID, NAME) must
// be built with the same text. Change it in one place alone and PostgreSQL refuses the insert, as
// no unique index matches. The argument is pasted between string literals, so it must be a literal
// itself.
#define FOLD(expression) "pg_catalog.lower(" expression " COLLATE pg_catalog.\"und-x-icu\")"

constexpr const char* kTable[] = {
    "CREATE TABLE IF NOT EXISTS @schema@.USERPROP_POLICY (NAME TEXT NOT NULL, PARAM_VALUE TEXT, "
    "LOCKED BOOLEAN NOT NULL DEFAULT false, REASON TEXT NOT NULL DEFAULT '', SET_BY TEXT NOT NULL, "
    "SET_AT TIMESTAMPTZ NOT NULL DEFAULT pg_catalog.now())",
    "CREATE UNIQUE INDEX IF NOT EXISTS USERPROP_POLICY_NAME ON @schema@.USERPROP_POLICY (" FOLD("NAME") ")",
    // No login reads or writes it but through the functions below; row-level security without a
    // policy is the second wall.
    "REVOKE ALL ON @schema@.USERPROP_POLICY FROM PUBLIC",
    "ALTER TABLE @schema@.USERPROP_POLICY ENABLE ROW LEVEL SECURITY",
};

// The reason of the lock that holds `key` (its own before a group's), or NULL.
constexpr const char* kLockOf = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_lock_of(key text) RETURNS text
LANGUAGE sql STABLE )sql" DEFINER R"sql( AS $$
  SELECT p.REASON FROM @schema@.USERPROP_POLICY p
   WHERE p.LOCKED AND ()sql" FOLD("p.NAME") " = " FOLD("key") R"sql(
      OR (pg_catalog.right(p.NAME, 1) = '*'
          AND pg_catalog.starts_with()sql" FOLD("key") ", " FOLD("pg_catalog.left(p.NAME, -1)") R"sql()))
   ORDER BY pg_catalog.right(p.NAME, 1) = '*', p.NAME LIMIT 1
$$)sql";

// Whatever writes SYSPARAM (the users' save, an administrator's import, a statement of the
// owner's), a locked key keeps its value: the whole statement, and with it the caller's
// transaction, fails.
constexpr const char* kRefuseLocked = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_refuse_locked() RETURNS trigger
LANGUAGE plpgsql )sql" DEFINER R"sql( AS $$
DECLARE
  reason text;
BEGIN
  IF TG_OP = 'UPDATE' AND NEW.PARAM_VALUE IS NOT DISTINCT FROM OLD.PARAM_VALUE AND NEW.NAME = OLD.NAME THEN
    RETURN NEW;
  END IF;
  reason := @schema@.userprop_lock_of(NEW.NAME);
  IF reason IS NOT NULL THEN
    RAISE EXCEPTION USING ERRCODE = '42501', MESSAGE = pg_catalog.format(
      'Значение %s задано администратором (%s), пользователь его не меняет: сохранение отклонено целиком, '
      'ничего не записано. Что сделать: закройте окно без сохранения этого значения или попросите '
      'администратора снять замок', pg_catalog.quote_literal(NEW.NAME), reason);
  END IF;
  RETURN NEW;
END
$$)sql";

// Dropped and created anew so that the script can run again; both steps lock SYSPARAM until the
// transaction ends. For INSERT ... ON CONFLICT DO UPDATE, PostgreSQL fires the BEFORE INSERT
// trigger first, even when the row turns out to exist. An upsert of a locked key is therefore
// refused even with the value it already has, and only a plain UPDATE that leaves name and value
// alone gets past a lock.
constexpr const char* kTrigger[] = {
    "DROP TRIGGER IF EXISTS sysparam_locked ON @schema@.SYSPARAM",
    "CREATE TRIGGER sysparam_locked BEFORE INSERT OR UPDATE ON @schema@.SYSPARAM FOR EACH ROW "
    "EXECUTE FUNCTION @schema@.userprop_refuse_locked()",
};

// Reads the table as its owner, so a caller needs only EXECUTE. PostgresServer selects these
// columns by name. CREATE OR REPLACE cannot change the result columns of an existing function, so
// adding one here needs a DROP FUNCTION before it.
constexpr const char* kPolicies = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_policies()
RETURNS TABLE (name text, value text, locked boolean, reason text, set_by text, set_at timestamptz)
LANGUAGE sql STABLE )sql" DEFINER R"sql( AS $$
  SELECT p.NAME, p.PARAM_VALUE, p.LOCKED, p.REASON, p.SET_BY, p.SET_AT FROM @schema@.USERPROP_POLICY p ORDER BY p.NAME
$$)sql";

// A rule replaced whole: its value (NULL: none, the lock alone) and its lock.
constexpr const char* kPolicySet = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_policy_set(policy_name text, policy_value text, policy_locked boolean,
                                                       policy_reason text) RETURNS void
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
BEGIN
  IF policy_name IS NULL OR pg_catalog.btrim(policy_name) = '' OR pg_catalog.length(policy_name) > @max_name@ THEN
    RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = pg_catalog.format(
      'Имя политики %s пустое или длиннее %s символов', pg_catalog.quote_nullable(policy_name), @max_name@);
  END IF;
  IF coalesce(policy_locked, false) AND coalesce(pg_catalog.btrim(policy_reason), '') = '' THEN
    RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = pg_catalog.format(
      'Замок на %s без причины: причину видит пользователь у закрытого поля, укажите её',
      pg_catalog.quote_literal(policy_name));
  END IF;
  IF policy_value IS NOT NULL AND pg_catalog.right(policy_name, 1) = '*' THEN
    RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = pg_catalog.format(
      'Группе %s задаётся только замок, значение задаётся одному ключу', pg_catalog.quote_literal(policy_name));
  END IF;
  IF policy_value IS NULL AND NOT coalesce(policy_locked, false) THEN
    RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = pg_catalog.format(
      'Политика %s ничего не задаёт: нужно значение, замок или то и другое', pg_catalog.quote_literal(policy_name));
  END IF;
  INSERT INTO @schema@.USERPROP_POLICY AS p (NAME, PARAM_VALUE, LOCKED, REASON, SET_BY, SET_AT)
    VALUES (policy_name, policy_value, coalesce(policy_locked, false),
            CASE WHEN coalesce(policy_locked, false) THEN policy_reason ELSE '' END, session_user, pg_catalog.now())
    ON CONFLICT ()sql" FOLD("NAME") R"sql() DO UPDATE SET PARAM_VALUE = EXCLUDED.PARAM_VALUE, LOCKED = EXCLUDED.LOCKED,
      REASON = EXCLUDED.REASON, SET_BY = EXCLUDED.SET_BY, SET_AT = EXCLUDED.SET_AT;
END
$$)sql";

// The lock goes; a rule with no value left goes with it.
constexpr const char* kPolicyUnlock = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_policy_unlock(policy_name text) RETURNS void
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
BEGIN
  UPDATE @schema@.USERPROP_POLICY p SET LOCKED = false, REASON = '', SET_BY = session_user, SET_AT = pg_catalog.now()
    WHERE )sql" FOLD("p.NAME") " = " FOLD("policy_name") R"sql( AND p.LOCKED;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = pg_catalog.format(
      'Замка на %s нет; какие есть, показывает policy list', pg_catalog.quote_literal(policy_name));
  END IF;
  DELETE FROM @schema@.USERPROP_POLICY p WHERE )sql" FOLD("p.NAME") " = " FOLD("policy_name") R"sql(
    AND p.PARAM_VALUE IS NULL;
END
$$)sql";

constexpr const char* kPolicyRemove = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_policy_remove(policy_name text) RETURNS void
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
BEGIN
  DELETE FROM @schema@.USERPROP_POLICY p WHERE )sql" FOLD("p.NAME") " = " FOLD("policy_name") R"sql(;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = pg_catalog.format(
      'Политики %s нет; какие есть, показывает policy list', pg_catalog.quote_literal(policy_name));
  END IF;
END
$$)sql";

// The SYSUSER_ID of a login, or a refusal naming it.
constexpr const char* kUserOf = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_user_of(user_login text) RETURNS bigint
LANGUAGE plpgsql STABLE )sql" DEFINER R"sql( AS $$
DECLARE
  found_id bigint;
BEGIN
  SELECT u.SYSUSER_ID INTO found_id FROM @schema@.SYSUSER u WHERE u.LOGIN = user_login;
  IF found_id IS NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'P0002', MESSAGE = pg_catalog.format(
      'Пользователя с входом %s нет в SYSUSER', pg_catalog.quote_literal(user_login));
  END IF;
  RETURN found_id;
END
$$)sql";

// An unknown login fails in the DECLARE section, before the query, while a known user with nothing
// stored gives no rows. The columns need their "s." prefix: the result columns name and
// param_value are variables inside the function, and a bare NAME would be ambiguous.
constexpr const char* kAdminUserLoad = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_admin_user_load(user_login text)
RETURNS TABLE (name text, param_value text)
LANGUAGE plpgsql STABLE )sql" DEFINER R"sql( AS $$
DECLARE
  who bigint := @schema@.userprop_user_of(user_login);
BEGIN
  RETURN QUERY SELECT s.NAME, s.PARAM_VALUE FROM @schema@.SYSPARAM s WHERE s.SYSUSER_ID = who ORDER BY s.NAME;
END
$$)sql";

// A JSON object {name: value}: every key inserted or replaced in the caller's transaction; the
// trigger refuses a locked one, and with it the whole set. What it changes goes into the user's
// history as the administrator's, named by his login.
constexpr const char* kAdminUserSave = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_admin_user_save(user_login text, properties json, how text)
RETURNS integer
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
DECLARE
  who bigint := @schema@.userprop_user_of(user_login);
  saved integer := 0;
  p record;
  held text;
  held_name text;
  has_row boolean;
  changed_names text[] := '{}';
  changed_before text[] := '{}';
  changed_after text[] := '{}';
  bytes bigint;
BEGIN
  IF pg_catalog.json_typeof(properties) IS DISTINCT FROM 'object' THEN
    RAISE EXCEPTION USING ERRCODE = '22023', MESSAGE = 'userprop_admin_user_save ждёт объект JSON {имя: значение}';
  END IF;
  IF how IS NULL OR how NOT IN ('administrator', 'import', 'copy') THEN
    RAISE EXCEPTION USING ERRCODE = '22023',
      MESSAGE = 'userprop_admin_user_save: способ изменения — administrator, import или copy';
  END IF;
  FOR p IN SELECT * FROM pg_catalog.json_each_text(properties) LOOP
    IF p.value IS NULL OR pg_catalog.length(p.key) > @max_name@ OR pg_catalog.octet_length(p.value) > @max_value@ THEN
      RAISE EXCEPTION USING ERRCODE = '54000', MESSAGE = pg_catalog.format(
        'Свойство %s не сохранено: имя длиннее %s символов, значение больше %s байт или null; ничего не записано',
        pg_catalog.quote_literal(p.key), @max_name@, @max_value@);
    END IF;
    SELECT s.PARAM_VALUE, s.NAME INTO held, held_name FROM @schema@.SYSPARAM s
      WHERE s.SYSUSER_ID = who AND )sql" FOLD("s.NAME") " = " FOLD("p.key") R"sql( FOR UPDATE;
    has_row := FOUND;
    INSERT INTO @schema@.SYSPARAM AS s (SYSUSER_ID, NAME, PARAM_VALUE) VALUES (who, p.key, p.value)
      ON CONFLICT (SYSUSER_ID, )sql" FOLD("NAME") R"sql() DO UPDATE SET PARAM_VALUE = EXCLUDED.PARAM_VALUE;
    IF NOT has_row OR held IS DISTINCT FROM p.value THEN
      changed_names := changed_names || coalesce(held_name, p.key);
      changed_before := changed_before || CASE WHEN has_row THEN held END;
      changed_after := changed_after || p.value;
    END IF;
    saved := saved + 1;
  END LOOP;
  SELECT coalesce(pg_catalog.sum(pg_catalog.octet_length(s.NAME) + pg_catalog.octet_length(s.PARAM_VALUE)), 0)
    INTO bytes FROM @schema@.SYSPARAM s WHERE s.SYSUSER_ID = who;
  PERFORM @schema@.userprop_history_record(who, NULL, pg_catalog.json_build_object(
    'workstation', pg_catalog.format('userprop-admin, %s', session_user), 'how', how, 'property_bytes', bytes),
    changed_names, changed_before, changed_after);
  RETURN saved;
END
$$)sql";

// The administrator's own change, as the history calls it.
constexpr const char* kAdminUserSaveByHand = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_admin_user_save(user_login text, properties json) RETURNS integer
LANGUAGE sql VOLATILE )sql" DEFINER R"sql( AS $$
  SELECT @schema@.userprop_admin_user_save(user_login, properties, 'administrator')
$$)sql";

// A template user's properties whose names match `pattern` (NULL: all; a trailing "*": a group),
// locked keys left out: they are the site's, not the user's.
constexpr const char* kAdminUserCopy = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_admin_user_copy(from_login text, to_login text, pattern text)
RETURNS integer
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
DECLARE
  source_id bigint := @schema@.userprop_user_of(from_login);
  copied json;
BEGIN
  -- Through the administrator's save, so that the target's history records each value as a copy.
  SELECT pg_catalog.json_object_agg(f.NAME, f.PARAM_VALUE) INTO copied FROM @schema@.SYSPARAM f
   WHERE f.SYSUSER_ID = source_id AND @schema@.userprop_lock_of(f.NAME) IS NULL
     AND (pattern IS NULL OR )sql" FOLD("f.NAME") " = " FOLD("pattern") R"sql(
          OR (pg_catalog.right(pattern, 1) = '*'
              AND pg_catalog.starts_with()sql" FOLD("f.NAME") ", " FOLD("pg_catalog.left(pattern, -1)") R"sql()));
  RETURN @schema@.userprop_admin_user_save(to_login, COALESCE(copied, '{}'::pg_catalog.json), 'copy');
END
$$)sql";

#undef FOLD
#undef DEFINER

// The order matters for functions in LANGUAGE sql, whose bodies PostgreSQL checks when they are
// created: kAdminUserSaveByHand calls the three-argument save and so follows it. A plpgsql body
// looks up its tables and functions only when it runs. A function added here also belongs in the
// REVOKE of kGrants.
constexpr const char* kFunctions[] = {kLockOf,        kRefuseLocked,        kPolicies,     kPolicySet,
                                      kPolicyUnlock,  kPolicyRemove,        kUserOf,       kAdminUserLoad,
                                      kAdminUserSave, kAdminUserSaveByHand, kAdminUserCopy};

// PostgreSQL gives PUBLIC the right to execute a new function, so that is revoked first and handed
// out by role afterwards. userprop_lock_of, userprop_user_of and userprop_refuse_locked are
// granted to nobody: the other functions call the first two as the schema's owner, and a trigger's
// function needs no EXECUTE from whoever writes the row. Each signature must match its definition,
// or the statement fails. CREATE OR REPLACE keeps earlier grants, so dropping a line here takes no
// right away from an installed schema.
constexpr const char* kGrants[] = {
    "REVOKE ALL ON FUNCTION @schema@.userprop_lock_of(text), @schema@.userprop_refuse_locked(), "
    "@schema@.userprop_policies(), @schema@.userprop_policy_set(text, text, boolean, text), "
    "@schema@.userprop_policy_unlock(text), @schema@.userprop_policy_remove(text), @schema@.userprop_user_of(text), "
    "@schema@.userprop_admin_user_load(text), @schema@.userprop_admin_user_save(text, json), "
    "@schema@.userprop_admin_user_save(text, json, text), @schema@.userprop_admin_user_copy(text, text, text) FROM "
    "PUBLIC",
    "GRANT USAGE ON SCHEMA @schema@ TO userprop_admin",
    "GRANT EXECUTE ON FUNCTION @schema@.userprop_policies() TO userprop_user, userprop_admin",
    "GRANT EXECUTE ON FUNCTION @schema@.userprop_policy_set(text, text, boolean, text), "
    "@schema@.userprop_policy_unlock(text), @schema@.userprop_policy_remove(text), "
    "@schema@.userprop_admin_user_load(text), @schema@.userprop_admin_user_save(text, json), "
    "@schema@.userprop_admin_user_save(text, json, text), @schema@.userprop_admin_user_copy(text, text, text) TO "
    "userprop_admin",
};

// A plain text replacement, so `schema` must already be quoted as an identifier where it needs to
// be. Named placeholders leave the %s of pg_catalog.format untouched, and the length limits land
// in the SQL as bare numbers. The text is read as UTF-8 because the messages are in Russian.
QByteArray WithSchema(const char* statement, const QString& schema) {
  return QString::fromUtf8(statement)
      .replace(QStringLiteral("@schema@"), schema)
      .replace(QStringLiteral("@max_name@"), QString::number(kMaxUserPropertyNameLength))
      .replace(QStringLiteral("@max_value@"), QString::number(kMaxUserPropertyValueBytes))
      .toUtf8();
}

}  // namespace

// Roles belong to the whole PostgreSQL cluster, not to one database, so a role made for another
// database on the same server is found here and nothing is created.
void EnsureAdminRole(PostgresConnection& connection) {
  // The empty select list gives a row without columns, so only the number of rows answers: one if
  // the role exists, none if not.
  if (connection.Exec("SELECT FROM pg_catalog.pg_roles WHERE rolname = 'userprop_admin'").size() == 1) return;
  // Asked before: after a refused statement the transaction answers nothing more.
  const QString me = connection.Exec("SELECT current_user::text").at(0).at(0);
  // A refusal here spoils the caller's transaction. Both ways out of the handler throw, so that no
  // later statement is tried in it.
  try {
    connection.Exec("CREATE ROLE userprop_admin NOLOGIN");
  } catch (const EPostgresError& e) {
    // 42501 is PostgreSQL's "insufficient privilege"; only that becomes advice to the owner, and
    // any other failure goes on unchanged.
    if (e.SqlState() != QLatin1String("42501")) throw;
    throw EServerError(
        QStringLiteral("Схема не установлена (%1): роли userprop_admin нет, а владелец не может создавать роли. "
                       "Суперпользователь выполняет один раз: CREATE ROLE userprop_admin NOLOGIN; GRANT "
                       "userprop_admin TO %2 WITH ADMIN OPTION;")
            .arg(connection.Where(), me));
  }
}

std::vector<QByteArray> PolicySchemaScript(const QString& schema) {
  std::vector<QByteArray> script;
  // The table comes first: userprop_lock_of and userprop_policies are LANGUAGE sql and would not
  // be created without it.
  for (const char* statement : kTable) script.push_back(WithSchema(statement, schema));
  for (const char* statement : kFunctions) script.push_back(WithSchema(statement, schema));
  // Needs userprop_refuse_locked from the step before, and SYSPARAM already in the schema.
  for (const char* statement : kTrigger) script.push_back(WithSchema(statement, schema));
  // Last, since it names the finished functions as well as the roles userprop_user and
  // userprop_admin, which must exist by now. When the whole script runs in one transaction, no
  // other session sees the functions with PUBLIC's default right.
  for (const char* statement : kGrants) script.push_back(WithSchema(statement, schema));
  return script;
}
