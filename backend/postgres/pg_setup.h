#pragma once

#include "backend/postgres/pg_schema.h"
#include "backend/query.h"
#include "backend/server_address.h"

#include <cstdint>
#include <vector>

namespace vemora::backend {

// What setting up a database found and did.
struct PgSetUp {
    pg_schema::Opened schema;
    std::int64_t indexesMade = 0;  // query indexes made now
    std::int64_t indexesThere = 0; // the shapes' other indexes, there already
};

// Run once with a role that owns the database: makes the schema and the index of every one of `shapes`,
// so that the login roles that may only read and write the rows find everything the program's queries
// read. A second run changes nothing. Throws StoreError as a store's start does, and when an index cannot
// be made.
PgSetUp setUpDatabase(const ServerAddress &server, const std::vector<QueryShape> &shapes);

} // namespace vemora::backend
