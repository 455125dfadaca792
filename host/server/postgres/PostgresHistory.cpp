#include "host/server/postgres/PostgresHistory.h"

#include "host/server/ServerHistory.h"
#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"

namespace {

// Every name is qualified with the schema and every function sees only pg_catalog and pg_temp, so
// that nothing a caller creates can stand in for one of ours.
constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS @schema@.SYSPARAM_HISTORY (ID BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
    "SYSUSER_ID BIGINT NOT NULL REFERENCES @schema@.SYSUSER ON DELETE CASCADE, SAVE_ID TEXT NOT NULL, "
    "CHANGED_AT TIMESTAMPTZ NOT NULL, KIND TEXT NOT NULL, NAME TEXT NOT NULL, BEFORE_VALUE TEXT, AFTER_VALUE TEXT, "
    "WORKSTATION TEXT NOT NULL, HOW TEXT NOT NULL, APPLIED BOOLEAN NOT NULL, BYTES BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS SYSPARAM_HISTORY_USER ON @schema@.SYSPARAM_HISTORY (SYSUSER_ID, ID)",
    "CREATE INDEX IF NOT EXISTS SYSPARAM_HISTORY_AT ON @schema@.SYSPARAM_HISTORY (SYSUSER_ID, CHANGED_AT)",
    "CREATE TABLE IF NOT EXISTS @schema@.SYSPARAM_HISTORY_USAGE (SYSUSER_ID BIGINT PRIMARY KEY REFERENCES "
    "@schema@.SYSUSER ON DELETE CASCADE, RECORDS BIGINT NOT NULL, BYTES BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS @schema@.HISTORY_RETENTION (KEEP_DAYS INTEGER NOT NULL, KEEP_RECORDS INTEGER NOT "
    "NULL)",
    "REVOKE ALL ON @schema@.SYSPARAM_HISTORY, @schema@.SYSPARAM_HISTORY_USAGE, @schema@.HISTORY_RETENTION FROM "
    "PUBLIC, userprop_user",
    "ALTER TABLE @schema@.SYSPARAM_HISTORY ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE @schema@.SYSPARAM_HISTORY_USAGE ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE @schema@.HISTORY_RETENTION ENABLE ROW LEVEL SECURITY",
};

#define DEFINER "SECURITY DEFINER SET search_path = pg_catalog, pg_temp"

// The save's changes and its origin's client parameters become records in the save's transaction;
// then the user's oldest records go, as many as fall outside the retention. Each step reads only
// what it drops: the user's count and bytes are kept in SYSPARAM_HISTORY_USAGE.
constexpr const char* kRecord = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_history_record(me bigint, marked_id text, origin json, names text[],
                                                             befores text[], afters text[]) RETURNS void
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
DECLARE
  keep_days integer := 365;
  keep_records integer := 10000;
  at timestamptz := now();
  change text := coalesce(marked_id, '');
  station text := coalesce(origin->>'workstation', '');
  how text := coalesce(origin->>'how', 'dialog');
  added bigint;
  added_bytes bigint;
  kept bigint;
  weight bigint;
  last_id bigint;
  r record;
BEGIN
  SELECT r0.KEEP_DAYS, r0.KEEP_RECORDS INTO keep_days, keep_records FROM @schema@.HISTORY_RETENTION r0 LIMIT 1;
  IF NOT FOUND THEN keep_days := 365; keep_records := 10000; END IF;
  IF keep_days <= 0 OR keep_records <= 0 THEN RETURN; END IF;
  WITH made AS (
    INSERT INTO @schema@.SYSPARAM_HISTORY (SYSUSER_ID, SAVE_ID, CHANGED_AT, KIND, NAME, BEFORE_VALUE, AFTER_VALUE,
                                           WORKSTATION, HOW, APPLIED, BYTES)
    SELECT me, change, at, 'SYSPARAM', c.n, c.b, c.a, station, how, true,
           octet_length(c.n) + coalesce(octet_length(c.b), 0) + octet_length(c.a)
      FROM unnest(names, befores, afters) AS c(n, b, a)
    UNION ALL
    SELECT me, change, at, 'CLIENTPARAM', c.name, c.before, c.after, station, how, true,
           octet_length(c.name) + coalesce(octet_length(c.before), 0) + octet_length(c.after)
      FROM json_to_recordset(coalesce(origin->'client', '[]')) AS c(name text, before text, after text)
    RETURNING BYTES)
  SELECT count(*), coalesce(sum(made.BYTES), 0) INTO added, added_bytes FROM made;
  INSERT INTO @schema@.SYSPARAM_HISTORY_USAGE AS u (SYSUSER_ID, RECORDS, BYTES) VALUES (me, added, added_bytes)
    ON CONFLICT (SYSUSER_ID) DO UPDATE SET RECORDS = u.RECORDS + EXCLUDED.RECORDS, BYTES = u.BYTES + EXCLUDED.BYTES
    RETURNING u.RECORDS, u.BYTES INTO kept, weight;
  WITH old AS (DELETE FROM @schema@.SYSPARAM_HISTORY h WHERE h.SYSUSER_ID = me
                 AND h.CHANGED_AT < at - make_interval(days => keep_days) RETURNING h.BYTES)
  SELECT kept - count(*), weight - coalesce(sum(old.BYTES), 0) INTO kept, weight FROM old;
  IF kept > keep_records THEN
    WITH gone AS (DELETE FROM @schema@.SYSPARAM_HISTORY h WHERE h.ID IN (
                    SELECT o.ID FROM @schema@.SYSPARAM_HISTORY o WHERE o.SYSUSER_ID = me ORDER BY o.ID
                    LIMIT kept - keep_records) RETURNING h.BYTES)
    SELECT kept - count(*), weight - coalesce(sum(gone.BYTES), 0) INTO kept, weight FROM gone;
  END IF;
  IF weight > @max_bytes@ THEN
    FOR r IN SELECT h.ID, h.BYTES FROM @schema@.SYSPARAM_HISTORY h WHERE h.SYSUSER_ID = me ORDER BY h.ID LOOP
      EXIT WHEN weight <= @max_bytes@;
      last_id := r.ID;
      kept := kept - 1;
      weight := weight - r.BYTES;
    END LOOP;
    DELETE FROM @schema@.SYSPARAM_HISTORY h WHERE h.SYSUSER_ID = me AND h.ID <= last_id;
  END IF;
  UPDATE @schema@.SYSPARAM_HISTORY_USAGE u SET RECORDS = greatest(kept, 0), BYTES = greatest(weight, 0)
    WHERE u.SYSUSER_ID = me AND (u.RECORDS <> kept OR u.BYTES <> weight);
END
$$)sql";

// The columns every reading function returns, the time as records spell it (ServerHistory.h).
#define RECORD_COLUMNS                                                                               \
  "h.ID, h.SAVE_ID, to_char(h.CHANGED_AT AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), " \
  "h.KIND, h.NAME, h.BEFORE_VALUE, h.AFTER_VALUE, h.WORKSTATION, h.HOW, h.APPLIED"
#define RECORD_TABLE                                                                                      \
  "id bigint, save_id text, changed_at text, kind text, name text, before_value text, after_value text, " \
  "workstation text, how text, applied boolean"

constexpr const char* kOwn = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_history() RETURNS TABLE ()sql" RECORD_TABLE R"sql()
LANGUAGE plpgsql STABLE )sql" DEFINER R"sql( AS $$
DECLARE
  me bigint := @schema@.userprop_login_user();
BEGIN
  RETURN QUERY SELECT )sql" RECORD_COLUMNS R"sql( FROM @schema@.SYSPARAM_HISTORY h
    WHERE h.SYSUSER_ID = me ORDER BY h.ID DESC;
END
$$)sql";

constexpr const char* kNotApplied = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_history_not_applied(change text) RETURNS bigint
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
DECLARE
  me bigint := @schema@.userprop_login_user();
  marked bigint;
BEGIN
  UPDATE @schema@.SYSPARAM_HISTORY h SET APPLIED = false
    WHERE h.SYSUSER_ID = me AND h.SAVE_ID = change AND h.KIND = 'CLIENTPARAM';
  GET DIAGNOSTICS marked = ROW_COUNT;
  RETURN marked;
END
$$)sql";

constexpr const char* kOf = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_history_of(who text DEFAULT NULL)
RETURNS TABLE (user_login text, )sql" RECORD_TABLE R"sql()
LANGUAGE plpgsql STABLE )sql" DEFINER R"sql( AS $$
BEGIN
  RETURN QUERY SELECT u.LOGIN, )sql" RECORD_COLUMNS R"sql( FROM @schema@.SYSPARAM_HISTORY h
    JOIN @schema@.SYSUSER u ON u.SYSUSER_ID = h.SYSUSER_ID
    WHERE who IS NULL OR u.LOGIN = who ORDER BY h.ID DESC;
END
$$)sql";

#undef RECORD_COLUMNS
#undef RECORD_TABLE
#undef DEFINER

constexpr const char* kFunctionSecurity[] = {
    "REVOKE ALL ON FUNCTION @schema@.userprop_history_record(bigint, text, json, text[], text[], text[]), "
    "@schema@.userprop_history(), @schema@.userprop_history_not_applied(text), @schema@.userprop_history_of(text) "
    "FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION @schema@.userprop_history(), @schema@.userprop_history_not_applied(text) TO "
    "userprop_user",
};

// Where there is no role userprop_admin and the owner may not create one, only the owner reads
// every user's records until a superuser creates it and the schema is installed again.
bool EnsureAdminRole(PostgresConnection& connection) {
  if (connection.Exec("SELECT FROM pg_roles WHERE rolname = 'userprop_admin'").size() == 1) return true;
  const PostgresRows may =
      connection.Exec("SELECT rolcreaterole OR rolsuper FROM pg_roles WHERE rolname = current_user");
  if (may.size() != 1 || may.at(0).at(0) != QStringLiteral("t")) return false;
  connection.Exec("CREATE ROLE userprop_admin NOLOGIN");
  return true;
}

QByteArray WithSchema(const char* statement, const QString& schema) {
  return QString::fromUtf8(statement)
      .replace(QStringLiteral("@schema@"), schema)
      .replace(QStringLiteral("@max_bytes@"), QString::number(kMaxUserHistoryBytes))
      .toUtf8();
}

}  // namespace

void InstallPostgresHistory(PostgresConnection& connection, const QString& schema) {
  for (const char* statement : kTables) connection.Exec(WithSchema(statement, schema).constData());
  for (const char* statement : {kRecord, kOwn, kNotApplied, kOf})
    connection.Exec(WithSchema(statement, schema).constData());
  for (const char* statement : kFunctionSecurity) connection.Exec(WithSchema(statement, schema).constData());
  if (EnsureAdminRole(connection)) {
    connection.Exec(WithSchema("REVOKE ALL ON @schema@.SYSPARAM_HISTORY, @schema@.SYSPARAM_HISTORY_USAGE, "
                               "@schema@.HISTORY_RETENTION FROM userprop_admin",
                               schema)
                        .constData());
    connection.Exec(WithSchema("GRANT EXECUTE ON FUNCTION @schema@.userprop_history_of(text) TO userprop_admin", schema)
                        .constData());
  }
}
