#pragma once

#include "backend/postgres/pg_connection.h"

#include <string>

namespace vemora::backend {

// One statement that may safely run twice. A connection the server dropped (a restart of the server) is
// opened again and the statement run once more; a server still away throws StoreError(Unavailable).
PgResult runAgainWhenLost(PgConnection &connection, const std::string &sql, const PgParams &params,
                          PgFormat results = PgFormat::Text);

} // namespace vemora::backend
