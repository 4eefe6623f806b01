#pragma once

#include "backend/postgres/pg_connection.h"

#include <cstdint>

namespace vemora::backend {

// The cloud's tables, functions and triggers on a PostgreSQL server: the documents, their changes, the
// objects and the crash reports.
namespace pg_schema {

// Every change to `documents`, whoever makes it (a program, psql), is kept in vemora_changes and
// announced on this channel, after its commit or with it.
constexpr const char *channel = "vemora_documents";
// Held (per transaction) while the schema is made or checked, so that programs starting together make it
// once.
constexpr std::int64_t lock = 0x566D6F72;
// Held (per session) while a query index is made, so that programs make each once. A lock of its own: an
// index made concurrently waits for every transaction already running, a program's opening of the schema
// among them, which must not wait for the index in turn.
constexpr std::int64_t indexLock = lock + 1;

enum class Opened { Made, Upgraded, Found };

// Makes the schema in a database that holds none of its names, brings one of an older version up to
// date, or checks the one there, changing nothing then (so that a role that may only read and write the
// rows opens a database set up for it). Throws StoreError(DataLoss), having changed nothing, for a
// database holding any table, function or trigger of the schema's names without this program's mark, or
// a schema of a newer version.
Opened open(PgConnection &connection);

// Removes the changes older than any watcher still reads, and records the newest transaction removed.
extern const char *const pruneChangesSql;

} // namespace pg_schema
} // namespace vemora::backend
