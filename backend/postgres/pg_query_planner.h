#pragma once

#include "backend/live_result.h"
#include "backend/postgres/pg_connection.h"
#include "backend/query.h"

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
// the schema); the values asked for by filters and cursors are sent as jsonb and go through the same
// functions on the server, so both sides of each comparison are computed alike. Each query shape (the
// equality fields, the order fields and their directions) gets one partial expression index over
// (collection, the keys of the equality fields, the keys of the order fields, id), limited to the
// documents that hold those fields, made on the shape's first use by whichever program comes first; the
// server keeps it current on every write, from any program.
class PgQueryPlanner {
public:
    explicit PgQueryPlanner(PgConnection &connection);

    // Throws StoreError(InvalidArgument) for a bad query (see checkQuery()).
    PgPlannedQuery plan(const Query &query, bool counting);
    PgLivePlan planLive(const Query &query);

private:
    struct Planned {
        std::string from;  // "documents WHERE ..." with the filters, held fields and cursor
        std::string order; // the ORDER BY list
        std::string keys;  // the sort key columns, each after a comma
        PgParams params;
        std::vector<bool> descending;
    };
    Planned planned(const Query &query);
    void makeIndex(const std::string &columns, const std::string &condition);

    PgConnection &_connection;
    std::set<std::string> _indexes; // made or found in this session
};

} // namespace vemora::backend
