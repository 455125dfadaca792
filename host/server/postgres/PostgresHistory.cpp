#include "host/server/postgres/PostgresHistory.h"

#include "host/server/UserPropertyLimits.h"

#include "host/server/ServerHistory.h"
#include "host/server/ServerProtocol.h"
#include "host/server/postgres/PostgresConnection.h"

namespace {

// Every name is qualified with the schema and every function sees only pg_catalog and pg_temp, so
// that nothing a caller creates can stand in for one of ours.
// Every name is qualified with the schema and every function sees only pg_catalog and pg_temp, so
// that nothing a caller creates can stand in for one of ours. The one index is the key: it finds a
// user's records in the order they were made, which is the order they go. No foreign key: its
// check would run once for every record a save makes; a trigger forgets a removed user's records.
constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS @schema@.SYSPARAM_HISTORY (ID BIGINT GENERATED ALWAYS AS IDENTITY, "
    "SYSUSER_ID BIGINT NOT NULL, SAVE_ID TEXT NOT NULL, CHANGED_AT TIMESTAMPTZ NOT NULL, KIND TEXT NOT NULL, "
    "NAME TEXT NOT NULL, BEFORE_VALUE TEXT, AFTER_VALUE TEXT, WORKSTATION TEXT NOT NULL, HOW TEXT NOT NULL, "
    "APPLIED BOOLEAN NOT NULL, BYTES BIGINT NOT NULL, PRIMARY KEY (SYSUSER_ID, ID))",
    "CREATE TABLE IF NOT EXISTS @schema@.SYSPARAM_HISTORY_USAGE (SYSUSER_ID BIGINT PRIMARY KEY REFERENCES "
    "@schema@.SYSUSER ON DELETE CASCADE, RECORDS BIGINT NOT NULL, BYTES BIGINT NOT NULL)",
    // Below FIRST_ID the user has no record: the index entries of those dropped stay until vacuum
    // comes by, and a look for the oldest record starts here instead of stepping over every one.
    "ALTER TABLE @schema@.SYSPARAM_HISTORY_USAGE ADD COLUMN IF NOT EXISTS FIRST_ID BIGINT",
    "CREATE TABLE IF NOT EXISTS @schema@.HISTORY_RETENTION (KEEP_DAYS INTEGER NOT NULL, KEEP_RECORDS INTEGER NOT "
    "NULL)",
    "REVOKE ALL ON @schema@.SYSPARAM_HISTORY, @schema@.SYSPARAM_HISTORY_USAGE, @schema@.HISTORY_RETENTION FROM "
    "PUBLIC, userprop_user",
    "ALTER TABLE @schema@.SYSPARAM_HISTORY ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE @schema@.SYSPARAM_HISTORY_USAGE ENABLE ROW LEVEL SECURITY",
    "ALTER TABLE @schema@.HISTORY_RETENTION ENABLE ROW LEVEL SECURITY",
};

#define DEFINER "SECURITY DEFINER SET search_path = pg_catalog, pg_temp"

constexpr const char* kForget = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_history_forget() RETURNS trigger
LANGUAGE plpgsql )sql" DEFINER R"sql( AS $$
BEGIN
  DELETE FROM @schema@.SYSPARAM_HISTORY h WHERE h.SYSUSER_ID = OLD.SYSUSER_ID;
  RETURN OLD;
END
$$)sql";

constexpr const char* kForgetTrigger[] = {
    "DROP TRIGGER IF EXISTS sysuser_history_forget ON @schema@.SYSUSER",
    "CREATE TRIGGER sysuser_history_forget AFTER DELETE ON @schema@.SYSUSER FOR EACH ROW EXECUTE FUNCTION "
    "@schema@.userprop_history_forget()",
};

// The save's changes and its origin's client parameters become records in one statement of the
// save's transaction; then the user's oldest records go, in one pass from the oldest that stops at
// the first record that stays: those older than the site keeps, and as many as take the user beyond
// the number of records or the bytes he may keep. The user's count and bytes are kept in
// SYSPARAM_HISTORY_USAGE, so that nothing is counted, and so is where his records begin, so that
// neither the pass nor the drop steps over those dropped before (an identity only grows, so every
// record made later is above it). Records are made in the order of their server
// time; after a clock set back, a record may stay a little beyond its days until those before it go.
constexpr const char* kRecord = R"sql(
CREATE OR REPLACE FUNCTION @schema@.userprop_history_record(me bigint, marked_id text, origin json, names text[],
                                                             befores text[], afters text[]) RETURNS void
LANGUAGE plpgsql VOLATILE )sql" DEFINER R"sql( AS $$
DECLARE
  keep_days integer := 365;
  keep_records integer := 10000;
  at timestamptz := now();
  cutoff timestamptz;
  change text := coalesce(marked_id, '');
  station text := coalesce(origin->>'workstation', '');
  how text := coalesce(origin->>'how', 'dialog');
  added bigint;
  added_bytes bigint;
  kept bigint;
  weight bigint;
  last_id bigint;
  begins_at bigint;
  taken integer;
  counted boolean;
  r record;
  -- The history's bytes count toward the user's limit beside his properties, which keep their room:
  -- the oldest records go first, and never is a save refused for them.
  room bigint := GREATEST(0, @max_bytes@ - coalesce((origin->>'property_bytes')::bigint, 0));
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
  SELECT u.RECORDS + added, u.BYTES + added_bytes, coalesce(u.FIRST_ID, 0) INTO kept, weight, begins_at
    FROM @schema@.SYSPARAM_HISTORY_USAGE u WHERE u.SYSUSER_ID = me FOR UPDATE;
  counted := FOUND;
  IF NOT counted THEN kept := added; weight := added_bytes; begins_at := 0; END IF;
  cutoff := at - make_interval(days => keep_days);
  -- A few at a time: asked for all of them in order, the planner may read and sort every record of
  -- the user to hand over the first, where a limit makes the walk along the key the cheap plan.
  <<oldest>> LOOP
    taken := 0;
    FOR r IN SELECT h.ID, h.BYTES, h.CHANGED_AT FROM @schema@.SYSPARAM_HISTORY h
               WHERE h.SYSUSER_ID = me AND h.ID >= coalesce(last_id + 1, begins_at) ORDER BY h.ID LIMIT 64 LOOP
      EXIT oldest WHEN r.CHANGED_AT >= cutoff AND kept <= keep_records AND weight <= room;
      taken := taken + 1;
      last_id := r.ID;
      kept := kept - 1;
      weight := weight - r.BYTES;
    END LOOP;
    EXIT WHEN taken < 64;
  END LOOP;
  IF last_id IS NOT NULL THEN
    DELETE FROM @schema@.SYSPARAM_HISTORY h WHERE h.SYSUSER_ID = me AND h.ID >= begins_at AND h.ID <= last_id;
    begins_at := last_id + 1;
  END IF;
  IF counted AND (added > 0 OR last_id IS NOT NULL) THEN
    UPDATE @schema@.SYSPARAM_HISTORY_USAGE u
      SET RECORDS = greatest(kept, 0), BYTES = greatest(weight, 0), FIRST_ID = begins_at WHERE u.SYSUSER_ID = me;
  ELSIF NOT counted THEN
    -- The user's first records: another session may be making its own at the same time, and the
    -- lower of the two beginnings is below every record of both.
    INSERT INTO @schema@.SYSPARAM_HISTORY_USAGE AS u (SYSUSER_ID, RECORDS, BYTES, FIRST_ID)
      VALUES (me, greatest(kept, 0), greatest(weight, 0), begins_at)
      ON CONFLICT (SYSUSER_ID) DO UPDATE SET RECORDS = u.RECORDS + EXCLUDED.RECORDS, BYTES = u.BYTES + EXCLUDED.BYTES,
                                             FIRST_ID = LEAST(coalesce(u.FIRST_ID, 0), EXCLUDED.FIRST_ID);
  END IF;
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
    WHERE h.SYSUSER_ID = me AND h.ID >= coalesce((SELECT u.FIRST_ID FROM @schema@.SYSPARAM_HISTORY_USAGE u
                                                  WHERE u.SYSUSER_ID = me), 0)
    ORDER BY h.ID DESC;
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
    "REVOKE ALL ON FUNCTION @schema@.userprop_history_forget(), "
    "@schema@.userprop_history_record(bigint, text, json, text[], text[], text[]), "
    "@schema@.userprop_history(), @schema@.userprop_history_not_applied(text), @schema@.userprop_history_of(text) "
    "FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION @schema@.userprop_history(), @schema@.userprop_history_not_applied(text) TO "
    "userprop_user",
};

QByteArray WithSchema(const char* statement, const QString& schema) {
  return QString::fromUtf8(statement)
      .replace(QStringLiteral("@schema@"), schema)
      .replace(QStringLiteral("@max_bytes@"), QString::number(kMaxUserPropertyBytesPerUser))
      .toUtf8();
}

}  // namespace

void AppendPostgresHistoryScript(std::vector<QByteArray>& script, const QString& schema) {
  for (const char* statement : kTables) script.push_back(WithSchema(statement, schema));
  for (const char* statement : {kForget, kRecord, kOwn, kNotApplied, kOf})
    script.push_back(WithSchema(statement, schema));
  for (const char* statement : kForgetTrigger) script.push_back(WithSchema(statement, schema));
  for (const char* statement : kFunctionSecurity) script.push_back(WithSchema(statement, schema));
  script.push_back(WithSchema("GRANT USAGE ON SCHEMA @schema@ TO userprop_admin", schema));
  script.push_back(
      WithSchema("REVOKE ALL ON @schema@.SYSPARAM_HISTORY, @schema@.SYSPARAM_HISTORY_USAGE, "
                 "@schema@.HISTORY_RETENTION FROM userprop_admin",
                 schema));
  script.push_back(
      WithSchema("GRANT EXECUTE ON FUNCTION @schema@.userprop_history_of(text) TO userprop_admin", schema));
}
