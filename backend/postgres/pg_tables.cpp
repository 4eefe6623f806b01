#include "backend/postgres/pg_tables.h"

#include "backend/postgres/pg_retry.h"
#include "backend/postgres/pg_schema.h"

namespace vemora::backend {
namespace {

bool exists(PgConnection &connection, const std::string &table) {
    return !connection.exec("SELECT to_regclass($1) IS NOT NULL", PgParams().text(table))
                .text(0, 0)
                .starts_with('f');
}

} // namespace

void ensureTable(PgConnection &connection, const std::string &table, const std::string &createSql) {
    if (exists(connection, table))
        return;
    PgTransaction transaction(connection);
    connection.exec("SELECT pg_advisory_xact_lock($1)", PgParams().integer(pg_schema::lock));
    if (!exists(connection, table))
        connection.execute(createSql);
    transaction.commit();
}

PgResult runAgainWhenLost(PgConnection &connection, const std::string &sql, const PgParams &params,
                          PgFormat results) {
    return runAgainWhenLost(connection, [&] {
        if (!connection.connected())
            connection.reconnect();
        return connection.exec(sql, params, results);
    });
}

} // namespace vemora::backend
