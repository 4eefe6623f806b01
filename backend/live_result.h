#pragma once

#include "backend/document_change.h"
#include "backend/document_snapshot.h"
#include "backend/sqlite_database.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vemora::backend {

// A document's place in a query's order: the rank and value of each order field, then the id, as SQLite
// gives them for the query's key columns.
using SortKey = std::vector<SqlValue>;

struct KeyedDocument {
    DocumentSnapshot document;
    SortKey key;
};

// What one delivery of a live result hands its listener, and the documents its steps point to, kept until
// the listener returns.
struct ResultDelivery {
    std::vector<DocumentChange> changes;
    std::deque<DocumentSnapshot> held;
    std::vector<DocumentSnapshot> previous;
};

// A live query's current result, in its order, with each document's sort key: changed one document at a
// time in time proportional to the change, or replaced by a fresh reading; either way every step from the
// previous result is recorded.
class LiveResult {
public:
    // `descending`: the direction of each sort key column.
    LiveResult(std::vector<bool> descending, std::optional<std::int64_t> limit);

    const std::vector<DocumentSnapshot> &documents() const { return _documents; }

    // Puts the new state of the changed document at `path` in its place; `now` is its row when it belongs
    // to the query, nothing otherwise. Answers false, and changes nothing, when the new result cannot be
    // known without reading the query again: a document left a full result, or moved to its end, where a
    // document beyond the limit may come before it.
    bool apply(const DocumentPath &path, std::optional<KeyedDocument> now, ResultDelivery &delivery);
    // Replaces the whole result by a fresh reading of the query.
    void replace(std::vector<KeyedDocument> fresh, ResultDelivery &delivery);

private:
    int compare(const SortKey &a, const SortKey &b) const;
    // Where `key` goes among the documents, leaving out the one at `skip` (none: size()).
    std::size_t placeOf(const SortKey &key, std::size_t skip) const;
    std::optional<std::size_t> indexOf(const DocumentPath &path) const;

    std::vector<bool> _descending;
    std::optional<std::size_t> _limit;
    std::vector<DocumentSnapshot> _documents;
    std::vector<SortKey> _keys;
};

} // namespace vemora::backend
