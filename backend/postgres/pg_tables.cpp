/*
 * Runs one statement through the retrying wrapper, reconnecting first whenever the connection is
 * down, so each retry runs on an open connection.
 */
#include "backend/postgres/pg_tables.h"

#include "backend/postgres/pg_retry.h"

namespace vemora::backend {

PgResult runAgainWhenLost(PgConnection &connection, const std::string &sql, const PgParams &params,
                          PgFormat results) {
    return runAgainWhenLost(connection, [&] {
        if (!connection.connected())
            connection.reconnect();
        return connection.exec(sql, params, results);
    });
}

} // namespace vemora::backend
