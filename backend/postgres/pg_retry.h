#pragma once

#include "backend/postgres/pg_connection.h"

namespace vemora::backend {

// Runs `work`, and once more when it failed because `connection` was lost (the server restarted since
// its last use): `work` itself opens the connection again when it finds it closed, so the second run
// reconnects first, and fails at once when the server is still away. Only for work that may safely run
// twice; any other failure is thrown as it came, and so is an answer given up on (a server that holds it
// would hold the second run as long).
template <typename Work> auto runAgainWhenLost(const PgConnection &connection, Work work) {
    try {
        return work();
    } catch (const StoreError &) {
        if (!connection.lostByServer())
            throw;
    }
    return work();
}

} // namespace vemora::backend
