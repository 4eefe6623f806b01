#pragma once

#include "backend/field_path.h"
#include "backend/query.h"
#include "backend/sqlite_database.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vemora::backend {

// The SQL for one run of a query, with its arguments. Selects (id, data), or one count.
struct PlannedQuery {
    std::string sql;
    std::vector<SqlValue> arguments;
    bool empty = false; // contradictory filters: nothing can match, nothing to run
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
// Creating the index of a new shape reads the documents once.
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
    // Field number -> (rank, value) wanted.
    using Equalities = std::map<int, std::pair<SqlValue, SqlValue>>;

    int fieldNumber(const FieldPath &field);
    // The index named `shape`, made on (collection, columns) WHERE `condition` when there is none yet.
    std::string indexFor(const std::string &shape, const std::vector<KeyColumn> &columns,
                         const std::string &condition);
    // A count without a cursor, over the narrower index described above; `planned` holds the collection.
    PlannedQuery planCount(const Query &query, const Equalities &equalities, PlannedQuery planned);
    std::pair<SqlValue, SqlValue> key(const Value &value);
    PlannedQuery planFor(const Query &query, bool counting, LivePlan *live);

    SqliteDatabase &_db;
    SqliteStatement _key;
    std::map<std::string, int> _fields;          // JSON path -> column number
    std::map<std::string, std::string> _indexes; // shape -> index name
};

} // namespace vemora::backend
