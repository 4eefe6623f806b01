#pragma once

#include "backend/postgres/pg_connection.h"

#include <cstdint>

namespace vemora::backend {

// The document store's tables, functions and trigger on a PostgreSQL server.
namespace pg_schema {

// Every change to `documents`, whoever makes it (a program, psql), is announced on this channel with the
// changed document's path as the payload; an empty payload says "anything may have changed" (a TRUNCATE).
constexpr const char *channel = "vemora_documents";
// Held (per transaction) while the schema or a query index is made, so that programs starting together
// make each once.
constexpr std::int64_t lock = 0x566D6F72;

// Makes the schema in an empty database, or checks the one there. Throws StoreError(DataLoss) for a
// database holding another program's `documents` table or a schema of a newer version.
void open(PgConnection &connection);

} // namespace pg_schema
} // namespace vemora::backend
