#include "backend/postgres/pg_schema.h"

#include <string>

namespace vemora::backend::pg_schema {
namespace {

constexpr const char *application = "vemora-documents";
constexpr std::int64_t version = 1;

// Each value's order across types (its type rank, then a number or a text within the rank) comes from
// three IMMUTABLE functions, so that the query indexes can be made over them:
//   ranks: null 0, booleans 1, numbers 2, timestamps 3, texts 4, geo points 5, lists 6, maps 7;
//   numbers: false 0 and true 1, numbers as themselves, timestamps in nanoseconds, geo points by latitude;
//   texts: texts as themselves, lists and maps as their jsonb text (compared byte by byte, COLLATE "C").
// The two keys that do not apply to a rank are 0 and '' rather than NULL, so that row comparisons of
// cursors never meet a NULL.
constexpr const char *schemaSql = R"sql(
CREATE TABLE vemora_schema(application text NOT NULL, version integer NOT NULL);
CREATE TABLE documents(
  collection text COLLATE "C" NOT NULL,
  id text COLLATE "C" NOT NULL,
  data jsonb NOT NULL CHECK (jsonb_typeof(data) = 'object'),
  PRIMARY KEY (collection, id));
CREATE TABLE vemora_fields(path text PRIMARY KEY, num integer NOT NULL UNIQUE);
CREATE FUNCTION vemora_rank(v jsonb) RETURNS integer LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $fn$
  SELECT CASE jsonb_typeof(v) WHEN 'null' THEN 0 WHEN 'boolean' THEN 1 WHEN 'number' THEN 2
    WHEN 'string' THEN 4 WHEN 'array' THEN 6
    ELSE CASE WHEN v ? '$timestamp' THEN 3 WHEN v ? '$geopoint' THEN 5 ELSE 7 END END
$fn$;
CREATE FUNCTION vemora_number(v jsonb) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $fn$
  SELECT CASE jsonb_typeof(v)
    WHEN 'boolean' THEN CASE WHEN v = 'true'::jsonb THEN 1 ELSE 0 END
    WHEN 'number' THEN v::numeric
    WHEN 'object' THEN CASE
      WHEN v ? '$timestamp' THEN (v #>> '{$timestamp,seconds}')::numeric * 1000000000
                                 + (v #>> '{$timestamp,nanos}')::numeric
      WHEN v ? '$geopoint' THEN (v #>> '{$geopoint,latitude}')::numeric
      ELSE 0 END
    ELSE 0 END
$fn$;
CREATE FUNCTION vemora_text(v jsonb) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $fn$
  SELECT CASE jsonb_typeof(v) WHEN 'string' THEN v #>> '{}' WHEN 'array' THEN v::text
    WHEN 'object' THEN CASE WHEN v ? '$timestamp' OR v ? '$geopoint' THEN '' ELSE v::text END
    ELSE '' END
$fn$;
CREATE FUNCTION vemora_announce() RETURNS trigger LANGUAGE plpgsql AS $fn$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    PERFORM pg_notify('vemora_documents', '');
    RETURN NULL;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    PERFORM pg_notify('vemora_documents', OLD.collection || '/' || OLD.id);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    PERFORM pg_notify('vemora_documents', NEW.collection || '/' || NEW.id);
  END IF;
  RETURN NULL;
END
$fn$;
CREATE TRIGGER documents_announced AFTER INSERT OR UPDATE OR DELETE ON documents
  FOR EACH ROW EXECUTE FUNCTION vemora_announce();
CREATE TRIGGER documents_truncated AFTER TRUNCATE ON documents
  FOR EACH STATEMENT EXECUTE FUNCTION vemora_announce();
)sql";

[[noreturn]] void refused(const PgConnection &connection, const std::string &why) {
    throw StoreError(StoreError::Code::DataLoss,
                     "the database " + connection.address().describe() + " " + why);
}

} // namespace

void open(PgConnection &connection) {
    PgTransaction transaction(connection);
    connection.exec("SELECT pg_advisory_xact_lock($1)", PgParams().integer(lock));
    const PgResult tables = connection.exec(
        "SELECT to_regclass('vemora_schema') IS NOT NULL, to_regclass('documents') IS NOT NULL");
    const bool marked = tables.text(0, 0) == "t";
    const bool documents = tables.text(0, 1) == "t";
    if (!marked) {
        if (documents)
            refused(connection, "holds another program's documents table, not a document store");
        connection.execute(schemaSql);
        connection.exec("INSERT INTO vemora_schema(application, version) VALUES ($1, $2)",
                        PgParams().text(application).integer(version));
        transaction.commit();
        return;
    }
    const PgResult mark = connection.exec("SELECT application, version FROM vemora_schema");
    if (mark.rows() != 1 || mark.text(0, 0) != application)
        refused(connection, "holds another program's schema, not a document store");
    if (mark.integer(0, 1) != version || !documents)
        refused(connection,
                "holds a document store of an unknown format (version " + std::string(mark.text(0, 1)) + ")");
    transaction.commit();
}

} // namespace vemora::backend::pg_schema
