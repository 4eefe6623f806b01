/*
 * Drops the index that a first equality query on one field built, so the next such query pays for
 * building it again. forgetFieldIndex sends a path to the embedded branch and a server address to
 * the server branch. The embedded branch looks up the index through the planner's tables and then
 * drops it and its record. The server branch drops every index on documents whose definition
 * quotes the field.
 */
#include "bench/backend/field_index.h"

#include "backend/postgres/pg_connection.h"
#include "backend/sqlite_database.h"

#include <vector>

using namespace vemora::backend;

namespace vemora::bench {
namespace {

// The embedded planner records the shape of an equality on field number N as "=N" (query_planner.cpp);
// the field keeps its columns, which are computed when read and cost nothing to keep.
void forgetEmbedded(const std::filesystem::path &file, const std::string &field) {
    SqliteDatabase db(file);
    // The write lock is taken before the lookup, so no other writer can change the rows between
    // finding and deleting them.
    db.execute("BEGIN IMMEDIATE");
    SqliteStatement find(db, "SELECT query_indexes.num FROM query_indexes JOIN indexed_fields "
                             "ON shape = '=' || indexed_fields.num WHERE path = ?");
    find.bind(1, "$.\"" + field + "\"");
    // Only the first match is used; when nothing matches, the transaction just commits.
    if (find.step()) {
        const std::string number = std::to_string(find.integer(0));
        // The statement is reset first, because one still stepping over these tables would keep
        // them in use during the drop.
        find.restart();
        db.execute("DROP INDEX IF EXISTS ix_" + number);
        db.execute("DELETE FROM query_indexes WHERE num = " + number);
    }
    db.execute("COMMIT");
}

void forgetOnServer(const ServerAddress &server, const std::string &field) {
    PgConnection db(server);
    // Matching the quoted name in the definition also catches indexes that cover other fields.
    const PgResult found = db.exec("SELECT indexrelid::regclass::text FROM pg_index "
                                   "WHERE indrelid = 'documents'::regclass AND pg_get_indexdef(indexrelid) "
                                   "LIKE '%' || quote_literal($1) || '%'",
                                   PgParams().text(field));
    std::vector<std::string> names;
    for (int row = 0; row < found.rows(); ++row)
        names.emplace_back(found.text(row, 0));
    // PostgreSQL refuses DROP INDEX CONCURRENTLY inside a transaction block, so each drop runs as
    // a statement of its own.
    for (const std::string &name : names)
        db.execute("DROP INDEX CONCURRENTLY " + name);
}

} // namespace

void forgetFieldIndex(const StoreLocation &location, const std::string &field) {
    if (const auto *file = std::get_if<std::filesystem::path>(&location))
        forgetEmbedded(*file, field);
    else
        forgetOnServer(std::get<ServerAddress>(location), field);
}

} // namespace vemora::bench
