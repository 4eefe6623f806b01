#pragma once

#include "backend/document_store.h"
#include "backend/sqlite_database.h"
#include "bench/backend/bench_store.h"

#include <memory>
#include <vector>

namespace vemora::bench {

// One generated set of members, made once and kept for later runs: where it is, a store open on it, some
// members' own documents to start pages after (spread over the order, as the signed-in member of each
// discover tab would be), and for the embedded store a hand-written table of the same members.
struct MemberSet {
    StoreLocation location;
    std::unique_ptr<backend::DocumentStore> store;
    backend::CollectionPath collection;
    std::vector<backend::DocumentSnapshot> members;
    std::unique_ptr<backend::SqliteDatabase> hand;
};

// The set of `count` members on `kind`, generated on first use.
MemberSet &memberSet(StoreKind kind, int count);

} // namespace vemora::bench
