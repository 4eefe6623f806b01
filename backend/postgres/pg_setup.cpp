/*
 * Sets up a PostgreSQL database in one pass. It opens or makes the schema first, then asks the
 * query planner for each shape's index. It counts the documents table's rows in pg_index before
 * and after, to tell the indexes made now from those already there.
 */
#include "backend/postgres/pg_setup.h"

#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_query_planner.h"

#include <set>
#include <string>

namespace vemora::backend {

PgSetUp setUpDatabase(const ServerAddress &server, const std::vector<QueryShape> &shapes) {
    PgConnection connection(server);
    PgSetUp done{.schema = pg_schema::open(connection)};
    const auto indexCount = [&] {
        return connection.exec("SELECT count(*) FROM pg_index WHERE indrelid = 'documents'::regclass")
            .integer(0, 0);
    };
    const std::int64_t before = indexCount();
    PgQueryPlanner planner(connection);
    // Shapes that differ only in their first order's direction share an index.
    std::set<std::string> indexes;
    for (const QueryShape &shape : shapes)
        if (std::string name = planner.makeIndexFor(shape); !name.empty())
            indexes.insert(std::move(name));
    done.indexesMade = indexCount() - before;
    // Distinct index names minus those made now: for example, three shapes naming two indexes, one
    // of them new, give 1 already there.
    done.indexesThere = static_cast<std::int64_t>(indexes.size()) - done.indexesMade;
    return done;
}

} // namespace vemora::backend
