#pragma once

#include "backend/field_path.h"
#include "backend/query.h"
#include "backend/sqlite_database.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vemora::backend {

// The SQL for one run of a query, with its arguments. Selects (id, data), or one count.
struct PlannedQuery {
    std::string sql;
    std::vector<SqlValue> arguments;
    bool empty = false; // contradictory filters: nothing can match, nothing to run
    // Read without the shape's index or a field's columns, which could not be made then (the write lock
    // was held elsewhere): planned again, another run tries to make them.
    bool provisional = false;
};

// The statements that keep a live result current. `keyed` reads what the plain plan reads with each
// document's sort key after (id, data): the order columns (rank and value of each order field), then the
// id. `probeSql` takes the same arguments with a document id in place of the limit and gives that one
// document's row, read through the (collection, id) key, only when it belongs to the result: it matches
// the filters, holds the order fields and lies after the cursor.
struct LivePlan {
    PlannedQuery keyed;
    std::string probeSql;
    std::vector<bool> descending; // per sort key column, as SQLite orders it
};

// Turns queries into SQL over an index built for their shape.
//
// Each field path used in a filter or an order gets two virtual columns on `documents`, computed by
// SQLite from the JSON data: fN_r, the type rank of the value (absent field: NULL), and fN_v, a value
// that SQLite orders as the store orders values of that rank. Each query shape (the equality fields, the
// order fields and their directions) gets one partial index (collection, equality columns, order
// columns, id) over the documents holding those fields, so a page costs an index seek plus its rows,
// whatever the size of the collection. A count without a cursor reads a narrower index made on its first
// run: (collection, equality values) over the documents whose equality fields have the ranks of the values
// asked for and that hold the order fields, recorded as "#", then "=N:R" for field N of rank R and "&N"
// for the other fields. Columns and indexes are recorded in `indexed_fields` and `query_indexes`, and
// SQLite keeps the indexes current on every write, from any process (the sqlite3 prompt included).
// Creating the index of a new shape reads the documents once, holding the write lock all along (up to
// half a minute at a million documents), marked as a build so that writes wait for it rather than fail: a
// query that finds the lock held elsewhere past a brief wait (another shape's index being built, a long
// transaction) reads the same rows without what it could not make, over the same expressions of `data`,
// and the next query of its shape tries again.
class QueryPlanner {
public:
    explicit QueryPlanner(SqliteDatabase &db);

    // Throws StoreError(InvalidArgument) for a bad query: a write-only value in a filter, a field path
    // that cannot be used in a query, a cursor from another collection or without the order fields, a
    // negative limit.
    PlannedQuery plan(const Query &query, bool counting);
    LivePlan planLive(const Query &query);

private:
    struct KeyColumn {
        std::string name;
        bool descending;
    };
    // A field as a query reads it: its columns fN_r and fN_v, or (no number) the same expressions over
    // `data` while the columns could not be made. Ordered by number, as its shape names the fields.
    struct FieldSql {
        std::optional<int> number;
        std::string rank;
        std::string value;
        bool operator<(const FieldSql &other) const {
            return std::tie(number, rank) < std::tie(other.number, other.rank);
        }
    };
    // Field -> (rank, value) wanted.
    using Equalities = std::map<FieldSql, std::pair<SqlValue, SqlValue>>;

    FieldSql fieldSql(const FieldPath &field);
    // The number recorded for `key` in `table`; when there is none, the next one, recorded and passed to
    // `make` in the same transaction. Nothing when the write lock that this needs is held elsewhere.
    std::optional<std::int64_t> recordedNumber(const std::string &table, const std::string &keyColumn,
                                               const std::string &key,
                                               const std::function<void(std::int64_t)> &make);
    // The index named `shape`, made on (collection, columns) WHERE `condition` when there is none yet;
    // nothing when it cannot be made now.
    std::optional<std::string> indexFor(const std::string &shape, const std::vector<KeyColumn> &columns,
                                        const std::string &condition);
    // A count without a cursor, over the narrower index described above; `planned` holds the collection.
    PlannedQuery planCount(const Query &query, const Equalities &equalities, PlannedQuery planned);
    std::pair<SqlValue, SqlValue> key(const Value &value);
    PlannedQuery planFor(const Query &query, bool counting, LivePlan *live);

    SqliteDatabase &_db;
    SqliteStatement _key;
    std::map<std::string, int> _fields;          // JSON path -> column number
    std::map<std::string, std::string> _indexes; // shape -> index name
    // Set once the write lock was found held elsewhere during the current plan, which then waits no more.
    bool _writeLockHeld = false;
};

} // namespace vemora::backend
