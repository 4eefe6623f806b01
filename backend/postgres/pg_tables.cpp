#include "backend/postgres/pg_tables.h"

namespace vemora::backend {

PgResult runAgainWhenLost(PgConnection &connection, const std::string &sql, const PgParams &params,
                          PgFormat results) {
    if (!connection.connected())
        connection.reconnect();
    try {
        return connection.exec(sql, params, results);
    } catch (const StoreError &) {
        if (connection.connected())
            throw;
    }
    connection.reconnect();
    return connection.exec(sql, params, results);
}

} // namespace vemora::backend
