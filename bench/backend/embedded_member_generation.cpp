#include "backend/document_json.h"
#include "backend/document_store.h"
#include "backend/sqlite_database.h"
#include "bench/backend/generated_member.h"
#include "bench/backend/member_set_generation.h"

using namespace vemora::backend;

namespace vemora::bench {

// Bulk loading without a journal into plain tables, then building the indexes once, keeps the
// million-member set to about a minute; the store then runs in WAL mode as always.
// The hand-written table lives in a file of its own, so that neither file's pages are spread by the other's.
void generateEmbeddedMembers(const std::filesystem::path &file, const std::filesystem::path &handFile,
                             int count) {
    std::filesystem::remove(file);
    std::filesystem::remove(handFile);
    { DocumentStore schema(file); }
    {
        SqliteDatabase db(file);
        SqliteDatabase handDb(handFile);
        for (SqliteDatabase *each : {&db, &handDb}) {
            each->execute("PRAGMA journal_mode = DELETE");
            each->execute("PRAGMA journal_mode = OFF");
            each->execute("PRAGMA synchronous = OFF");
            each->execute("PRAGMA cache_size = -500000");
        }
        handDb.execute(
            "CREATE TABLE hand_users(id TEXT NOT NULL UNIQUE, status TEXT, level TEXT, gender TEXT, "
            "geohash TEXT, data TEXT)");
        db.execute("BEGIN");
        handDb.execute("BEGIN");
        SqliteStatement document(db, "INSERT INTO documents(collection, id, data) VALUES ('Users', ?, ?)");
        SqliteStatement hand(handDb, "INSERT INTO hand_users VALUES (?, ?, ?, ?, ?, ?)");
        forEachGeneratedMember(count, [&](const std::string &id, const Map &data) {
            const std::string json = DocumentJson::encode(data);
            document.restart().bind(1, id).bind(2, json).step();
            hand.restart()
                .bind(1, id)
                .bind(2, data.at("user_status").get<std::string>())
                .bind(3, "user")
                .bind(4, data.at("user_gender").get<std::string>())
                .bind(5, data.at("user_geo_point").get<Map>().at("geohash").get<std::string>())
                .bind(6, json)
                .step();
        });
        document.restart();
        hand.restart();
        db.execute("DELETE FROM changes");
        db.execute("COMMIT");
        handDb.execute("COMMIT");
        handDb.execute("CREATE INDEX hand_discover ON hand_users(status, level, gender, geohash, id)");
        handDb.execute("ANALYZE");
        db.execute("PRAGMA journal_mode = WAL");
    }
    {
        // Builds the indexes of the page and of its count.
        DocumentStore store(file);
        const Query page =
            discoverPage(CollectionPath::parse("Users"), "Male", std::nullopt, Direction::Ascending);
        store.query(page);
        store.count(page);
    }
    SqliteDatabase(file).execute("ANALYZE");
}

} // namespace vemora::bench
