#pragma once

#include "backend/postgres/pg_connection.h"

#include <string>

namespace vemora::backend {

// Makes `table` with `createSql` when the database lacks it. Two programs starting at once take turns
// (an advisory lock), and a member role that may not create tables can still use tables an owner made.
void ensureTable(PgConnection &connection, const std::string &table, const std::string &createSql);

// One statement that may safely run twice. A connection the server dropped (a restart of the server) is
// opened again and the statement run once more; a server still away throws StoreError(Unavailable).
PgResult runAgainWhenLost(PgConnection &connection, const std::string &sql, const PgParams &params,
                          PgFormat results = PgFormat::Text);

} // namespace vemora::backend
