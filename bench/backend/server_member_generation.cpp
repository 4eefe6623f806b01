#include "backend/document_json.h"
#include "backend/document_store.h"
#include "backend/postgres/pg_connection.h"
#include "bench/backend/generated_member.h"
#include "bench/backend/member_set_generation.h"

using namespace vemora::backend;

namespace vemora::bench {
namespace {

// Where a whole set is marked, in the same transaction as its members.
const CollectionPath &generatedSets() {
    static const CollectionPath path = CollectionPath::parse("GeneratedSets");
    return path;
}

// Rows go up as one jsonb array per statement: a few hundred statements for a million members.
constexpr int rowsPerStatement = 5000;

constexpr const char *insertRows =
    "INSERT INTO documents(collection, id, data) "
    "SELECT $1, row ->> 'id', row -> 'data' FROM jsonb_array_elements($2::jsonb) AS row";

} // namespace

bool serverHasMembers(const ServerAddress &server, const CollectionPath &collection) {
    return DocumentStore(server).get(generatedSets().document(collection.str())).exists;
}

void generateServerMembers(const ServerAddress &server, const CollectionPath &collection, int count) {
    PgConnection db(server);
    {
        PgTransaction transaction(db);
        // A million announcements would reach every listener; nobody watches a set being made.
        db.execute("ALTER TABLE documents DISABLE TRIGGER documents_announced");
        db.exec("DELETE FROM documents WHERE collection = $1", PgParams().text(collection.str()));
        std::string rows;
        int pending = 0;
        const auto send = [&] {
            db.exec(insertRows, PgParams().text(collection.str()).text("[" + rows + "]"));
            rows.clear();
            pending = 0;
        };
        forEachGeneratedMember(count, [&](const std::string &id, const Map &data) {
            // Generated ids are letters and digits: nothing to escape.
            rows += std::string(pending ? "," : "") + "{\"id\":\"" + id +
                    "\",\"data\":" + DocumentJson::encode(data, DocumentJson::Doubles::Plain) + "}";
            if (++pending == rowsPerStatement)
                send();
        });
        if (pending)
            send();
        db.exec("INSERT INTO documents(collection, id, data) VALUES ($1, $2, $3::jsonb) "
                "ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data",
                PgParams()
                    .text(generatedSets().str())
                    .text(collection.str())
                    .text(DocumentJson::encode(Map{{"members", std::int64_t{count}}},
                                               DocumentJson::Doubles::Plain)));
        db.execute("ALTER TABLE documents ENABLE TRIGGER documents_announced");
        transaction.commit();
    }
    {
        // Builds the indexes of the page and of its count.
        DocumentStore store(server);
        const Query page = discoverPage(collection, "Male", std::nullopt, Direction::Ascending);
        store.query(page);
        store.count(page);
    }
    // The planner's statistics, and the visibility map that lets a count skip rows it need not read.
    db.execute("VACUUM ANALYZE documents");
}

} // namespace vemora::bench
