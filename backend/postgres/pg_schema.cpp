#include "backend/postgres/pg_schema.h"

#include <string>

namespace vemora::backend::pg_schema {
namespace {

constexpr const char *application = "vemora-documents";
// 1 kept the query fields in stored columns and announced each change from the trigger alone; 2 reads
// them from `data` through expression indexes and keeps the changes in vemora_changes.
constexpr std::int64_t version = 2;

// Every name the schema makes in the database's schema. A database holding any of them without this
// program's mark belongs to someone else and is left as it is.
constexpr const char *relations = "{vemora_schema,documents,vemora_changes,vemora_changes_tx,objects,"
                                  "objects_identity,crash_reports}";
constexpr const char *functions = "{vemora_rank,vemora_number,vemora_text,vemora_announce}";
constexpr const char *triggers = "{documents_announced,documents_truncated}";

// Each value's order across types (its type rank, then a number or a text within the rank) comes from
// three IMMUTABLE functions, so that the query indexes can be made over them:
//   ranks: null 0, booleans 1, numbers 2, timestamps 3, texts 4, geo points 5, lists 6, maps 7;
//   numbers: false 0 and true 1, numbers as themselves, timestamps in nanoseconds, geo points by latitude;
//   texts: texts as themselves, lists and maps as their jsonb text (compared byte by byte, COLLATE "C").
// The two keys that do not apply to a rank are 0 and '' rather than NULL, so that row comparisons of
// cursors never meet a NULL; a missing field gives NULL in all three. The functions are not STRICT, so
// that the planner can inline their bodies: a call that is not inlined costs tens of microseconds, paid
// for every row a page sorts and for every index expression a write computes.
constexpr const char *firstSql = R"sql(
CREATE TABLE vemora_schema(application text NOT NULL, version integer NOT NULL);
CREATE TABLE documents(
  collection text COLLATE "C" NOT NULL,
  id text COLLATE "C" NOT NULL,
  data jsonb NOT NULL CHECK (jsonb_typeof(data) = 'object'),
  PRIMARY KEY (collection, id));
CREATE FUNCTION vemora_rank(v jsonb) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $fn$
  SELECT CASE WHEN v IS NULL THEN NULL ELSE CASE jsonb_typeof(v)
    WHEN 'null' THEN 0 WHEN 'boolean' THEN 1 WHEN 'number' THEN 2 WHEN 'string' THEN 4 WHEN 'array' THEN 6
    ELSE CASE WHEN v ? '$timestamp' THEN 3 WHEN v ? '$geopoint' THEN 5 ELSE 7 END END END
$fn$;
CREATE FUNCTION vemora_number(v jsonb) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $fn$
  SELECT CASE WHEN v IS NULL THEN NULL ELSE CASE jsonb_typeof(v)
    WHEN 'boolean' THEN CASE WHEN v = 'true'::jsonb THEN 1 ELSE 0 END
    WHEN 'number' THEN v::numeric
    WHEN 'object' THEN CASE
      WHEN v ? '$timestamp' THEN (v #>> '{$timestamp,seconds}')::numeric * 1000000000
                                 + (v #>> '{$timestamp,nanos}')::numeric
      WHEN v ? '$geopoint' THEN (v #>> '{$geopoint,latitude}')::numeric
      ELSE 0 END
    ELSE 0 END END
$fn$;
CREATE FUNCTION vemora_text(v jsonb) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $fn$
  SELECT CASE WHEN v IS NULL THEN NULL ELSE CASE jsonb_typeof(v) WHEN 'string' THEN v #>> '{}'
    WHEN 'array' THEN v::text
    WHEN 'object' THEN CASE WHEN v ? '$timestamp' OR v ? '$geopoint' THEN '' ELSE v::text END
    ELSE '' END END
$fn$;
)sql";

// What version 2 adds, written so that it also brings a version 1 store up to date.
//
// Every change to `documents` leaves a row in vemora_changes in the same transaction (a NULL path for a
// TRUNCATE: anything may have changed), and a notification on the channel tells watchers to read them.
// This program's sessions (vemora.announce = after_commit) notify after their commit, so that no commit
// waits for its flush while holding the server's one notification lock; any other session's trigger
// notifies in its transaction. A notification lost with a crashed program loses no change: watchers
// read every row from transactions that were still running at their last reading, at the next
// notification. `pruned` is the newest transaction whose rows are gone (see pruneChangesSql).
constexpr const char *currentSql = R"sql(
ALTER TABLE vemora_schema ADD COLUMN IF NOT EXISTS pruned xid8 NOT NULL DEFAULT '0';
CREATE TABLE IF NOT EXISTS vemora_changes(
  seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  tx xid8 NOT NULL DEFAULT pg_current_xact_id(),
  at timestamptz NOT NULL DEFAULT now(),
  collection text COLLATE "C",
  id text COLLATE "C");
CREATE INDEX IF NOT EXISTS vemora_changes_tx ON vemora_changes(tx);
CREATE TABLE IF NOT EXISTS objects(path text COLLATE "C" PRIMARY KEY, bytes bytea NOT NULL);
CREATE TABLE IF NOT EXISTS objects_identity(id text NOT NULL);
INSERT INTO objects_identity(id) SELECT replace(gen_random_uuid()::text, '-', '')
  WHERE NOT EXISTS (SELECT 1 FROM objects_identity);
CREATE TABLE IF NOT EXISTS crash_reports(seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  recorded_at timestamptz NOT NULL DEFAULT now(), report jsonb NOT NULL);
CREATE OR REPLACE FUNCTION vemora_announce() RETURNS trigger LANGUAGE plpgsql AS $fn$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    INSERT INTO vemora_changes(collection, id) VALUES (NULL, NULL);
  ELSE
    IF TG_OP <> 'INSERT' THEN
      INSERT INTO vemora_changes(collection, id) VALUES (OLD.collection, OLD.id);
    END IF;
    IF TG_OP <> 'DELETE' THEN
      INSERT INTO vemora_changes(collection, id) VALUES (NEW.collection, NEW.id);
    END IF;
  END IF;
  IF current_setting('vemora.announce', true) IS DISTINCT FROM 'after_commit' THEN
    PERFORM pg_notify('vemora_documents', '');
  END IF;
  RETURN NULL;
END
$fn$;
CREATE OR REPLACE TRIGGER documents_announced AFTER INSERT OR UPDATE OR DELETE ON documents
  FOR EACH ROW EXECUTE FUNCTION vemora_announce();
CREATE OR REPLACE TRIGGER documents_truncated AFTER TRUNCATE ON documents
  FOR EACH STATEMENT EXECUTE FUNCTION vemora_announce();
)sql";

[[noreturn]] void refused(const PgConnection &connection, const std::string &why) {
    throw StoreError(StoreError::Code::DataLoss, "the database " + connection.address().describe() + " " +
                                                     why + "; nothing in it was changed");
}

// The first of the schema's names that the database already holds, or "".
std::string takenName(PgConnection &connection) {
    const PgResult taken = connection.exec(
        "SELECT min(name) FROM ("
        "SELECT relname::text FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
        "AND relname = ANY($1::text[]) UNION ALL "
        "SELECT typname::text FROM pg_type WHERE typnamespace = current_schema()::regnamespace "
        "AND typname = ANY($1::text[]) UNION ALL "
        "SELECT proname::text FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
        "AND proname = ANY($2::text[]) UNION ALL "
        "SELECT tgname::text FROM pg_trigger JOIN pg_class ON pg_class.oid = tgrelid "
        "WHERE relnamespace = current_schema()::regnamespace AND tgname = ANY($3::text[])) AS found(name)",
        PgParams().text(relations).text(functions).text(triggers));
    return taken.isNull(0, 0) ? "" : std::string(taken.text(0, 0));
}

} // namespace

const char *const pruneChangesSql = R"sql(
WITH gone AS (
  DELETE FROM vemora_changes
  WHERE tx < pg_snapshot_xmin(pg_current_snapshot()) AND at < now() - interval '10 minutes'
  RETURNING tx)
UPDATE vemora_schema SET pruned = greatest(pruned, (SELECT tx FROM gone ORDER BY tx DESC LIMIT 1))
WHERE EXISTS (SELECT 1 FROM gone)
)sql";

Opened open(PgConnection &connection) {
    PgTransaction transaction(connection);
    connection.exec("SELECT pg_advisory_xact_lock($1)", PgParams().integer(lock));
    const bool marked =
        !connection.exec("SELECT to_regclass('vemora_schema') IS NOT NULL").text(0, 0).starts_with('f');
    if (!marked) {
        if (const std::string name = takenName(connection); !name.empty())
            refused(connection, "holds another program's tables (" + name + "), not a document store");
        connection.execute(firstSql);
        connection.execute(currentSql);
        connection.exec("INSERT INTO vemora_schema(application, version) VALUES ($1, $2)",
                        PgParams().text(application).integer(version));
        transaction.commit();
        return Opened::Made;
    }
    const PgResult columns = connection.exec(
        "SELECT count(*) FROM pg_attribute WHERE attrelid = 'vemora_schema'::regclass AND NOT attisdropped "
        "AND attname IN ('application', 'version')");
    if (columns.integer(0, 0) != 2)
        refused(connection, "holds another program's tables (vemora_schema), not a document store");
    const PgResult mark = connection.exec("SELECT application, version FROM vemora_schema");
    if (mark.rows() != 1 || mark.text(0, 0) != application)
        refused(connection, "holds another program's tables (vemora_schema is marked for another program), "
                            "not a document store");
    const std::int64_t found = mark.integer(0, 1);
    const bool documents =
        !connection.exec("SELECT to_regclass('documents') IS NOT NULL").text(0, 0).starts_with('f');
    if (found < 1 || found > version || !documents)
        refused(connection,
                "holds a document store of an unknown format (version " + std::to_string(found) + ")");
    const bool upgrading = found < version;
    if (upgrading) {
        connection.execute(currentSql);
        connection.exec("UPDATE vemora_schema SET version = $1", PgParams().integer(version));
    }
    transaction.commit();
    return upgrading ? Opened::Upgraded : Opened::Found;
}

} // namespace vemora::backend::pg_schema
