#pragma once

#include "backend/live_result.h"
#include "backend/postgres/pg_connection.h"
#include "backend/query.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vemora::backend {

// One run of a query on the server: selects (id, data as text), or one count.
struct PgPlannedQuery {
    std::string sql;
    PgParams params;
};

// The statements that keep a live result current. `keyedSql` reads what a plain run reads with each
// document's sort key after (id, data): the type rank, number and text of each order field, then the id.
// `probeSql` takes `params` and a document id after them, and gives that one document's row only when it
// belongs to the result. `keyedSql` takes `params` and the limit after them.
struct PgLivePlan {
    std::string keyedSql;
    std::string probeSql;
    PgParams params;
    std::optional<std::int64_t> limit;
    std::vector<bool> descending; // per sort key column

    // A sort key column of a row as LiveResult compares it: ranks and numbers as numbers, texts as bytes.
    SortKey key(const PgResult &rows, int row) const;
};

// Turns queries into SQL over an index made for their shape.
//
// A field's value `data -> 'a' -> 'b'` is ordered by vemora_rank, vemora_number and vemora_text of it (see
// the schema), computed from `data` in the queries and in expression indexes alike, so that a new field
// needs no change to the table. The values asked for by filters and cursors are sent as jsonb and go
// through the same functions, so both sides of each comparison are computed alike. Each query shape (the
// equality fields, the order fields and their directions) gets one partial index over (collection, the
// keys of the equality fields, the keys of the order fields, id), limited to the documents that hold
// those fields. The setup makes those of the program's queries; a program whose role owns the table
// makes any other on first use, with CREATE INDEX CONCURRENTLY, which keeps no other program waiting.
//
// A count without a cursor reads a narrower index: the equality columns alone. Reading it still compares
// every entry's nine or so keys, and its numeric columns keep the server from folding equal entries into
// one, so a count that finds many documents gets, for its next runs, an index of its own values (see
// counted()): over the collection alone, with the values written into its condition, where equal entries
// fold into lists of row addresses that a count reads without comparing each.
class PgQueryPlanner {
public:
    // The three ordering keys of a value, as SQL.
    struct Keys {
        std::string rank, number, text;
    };

    // Which values get an index of their own: those of a count without a cursor that found at least
    // ownIndexFrom documents, up to ownIndexesPerShape sets of values per query shape (after that, the
    // shape's other values are counted over its narrower index as before). Smaller counts are quick
    // without one, and the bound keeps the indexes that every write updates few.
    static constexpr std::int64_t ownIndexFrom = 10000;
    static constexpr std::int64_t ownIndexesPerShape = 8;

    explicit PgQueryPlanner(PgConnection &connection);

    // Throws StoreError(InvalidArgument) for a bad query (see checkQuery()).
    PgPlannedQuery plan(const Query &query, bool counting);
    PgLivePlan planLive(const Query &query);
    // What a count planned by plan() found: makes its values' own index when they deserve one.
    void counted(const Query &query, std::int64_t found);
    // Makes the index that queries of `shape` read, as the setup does for the program's queries: waits
    // for another program making one, and throws StoreError when this role may not make it. Gives its
    // name, empty for a shape that the primary key serves.
    std::string makeIndexFor(const QueryShape &shape);

private:
    struct Planned {
        std::string from;  // "documents WHERE ..." with the filters, held fields and cursor
        std::string order; // the ORDER BY list
        std::string keys;  // the sort key columns, each after a comma
        PgParams params;
        std::vector<bool> descending;
        std::string held;       // the condition that the documents hold the filter and order fields
        std::string index;      // the name of the index of the shape, empty when the primary key serves
        std::string definition; // and its definition, "ON documents ..."
    };
    // Names the shape's index without making it.
    Planned planned(const Query &query, bool counting);
    // planned(), with the shape's index made when this role may make it.
    Planned indexed(const Query &query, bool counting);
    // The field's rank, number and text, as SQL over `data`.
    Keys fieldColumns(const FieldPath &field);
    // What a shape's index needs when there is none: read without it (a program), or fail (the setup).
    enum class Need { Optional, Required };
    // Makes the index `name` with `definition` when there is none yet; false when it is not there
    // (another program is making it, or this role may not).
    bool makeIndex(const std::string &name, const std::string &definition, Need need = Need::Optional);
    void unlock();
    // The keys of a value as SQL literals, quoted by the server.
    Keys literalKeys(const Value &value);

    PgConnection &_connection;
    std::set<std::string> _indexes; // made or found in this session
    std::set<std::string> _missing; // that this role may not make
    // The counts whose values have an index of their own (see valuesKey()), with the values' literals.
    std::map<std::string, std::vector<Keys>> _ownIndexes;
    std::set<std::string> _fullShapes; // the shape count indexes that have all the own indexes they may
};

} // namespace vemora::backend
