#include "backend/document_store.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_crash_reports.h"
#include "backend/postgres/pg_object_store.h"
#include "backend/postgres/pg_schema.h"
#include "backend/postgres/pg_setup.h"
#include "tests/support/postgres_server.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace vemora::backend;
using vemora::testing::PostgresServer;

namespace {

using vemora::testing::PrintTo;

struct ConnectCase {
    const char *name;
    std::function<ServerAddress(PostgresServer &)> address;
};

// The process's server, with the role "member" (password "right-s3cret") owning the database "members".
PostgresServer &serverWithMember() {
    PostgresServer &server = PostgresServer::shared();
    static const bool memberMade = (server.createMember("member", "right-s3cret", "members"), true);
    EXPECT_TRUE(memberMade);
    return server;
}

class FailedStarts : public ::testing::TestWithParam<ConnectCase> {};

// A store that cannot reach its server fails at once, naming the server and never the password.
TEST_P(FailedStarts, SayWhichServerAndNeverThePassword) {
    PostgresServer &server = serverWithMember();
    const ServerAddress address = GetParam().address(server);
    try {
        DocumentStore store(address);
        FAIL() << "opened";
    } catch (const StoreError &error) {
        const std::string message = error.what();
        EXPECT_EQ(error.code(), StoreError::Code::Unavailable);
        EXPECT_NE(message.find("cloud server " + address.describe()), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedStarts,
    ::testing::Values(
        ConnectCase{"WrongPassword",
                    [](PostgresServer &s) { return s.passwordAddress("members", "member", "wrong-s3cret"); }},
        ConnectCase{"UnknownMember",
                    [](PostgresServer &s) { return s.passwordAddress("members", "nobody", "s3cret"); }},
        ConnectCase{"MissingDatabase",
                    [](PostgresServer &s) { return s.passwordAddress("absent", "member", "right-s3cret"); }},
        ConnectCase{"NoServerThere",
                    [](PostgresServer &s) {
                        return ServerAddress("postgresql://member:s3cret@127.0.0.1:" +
                                             std::to_string(s.port() == 1 ? 2 : 1) + "/members");
                    }}),
    vemora::testing::caseName);

// A password written into the address as it is, without percent-encoding.
struct RawPassword {
    const char *name;
    const char *password;
};

class RawPasswords : public ::testing::TestWithParam<RawPassword> {};

// However libpq splits such an address, the message that stops the start shows no piece of the password.
TEST_P(RawPasswords, NeverShowAnyPieceOfThePassword) {
    const std::string password = GetParam().password;
    const std::string uri = "postgresql://member:" + password +
                            "@127.0.0.1:" + std::to_string(serverWithMember().port()) + "/members";
    std::string message;
    try {
        DocumentStore store{ServerAddress(uri)};
        FAIL() << "opened";
    } catch (const StoreError &error) {
        message = error.what();
    }
    for (std::size_t at = 0; at + 3 <= password.size(); ++at)
        for (std::size_t length = 3; at + length <= password.size(); ++length)
            EXPECT_EQ(message.find(password.substr(at, length)), std::string::npos)
                << password.substr(at, length) << " in: " << message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RawPasswords,
    ::testing::Values(RawPassword{"At", "Qz7@Kx4!Wv"}, RawPassword{"Slash", "Qz7/Kx4!Wv"},
                      RawPassword{"Colon", "Qz7:Kx4!Wv"}, RawPassword{"Percent", "Qz7%Kx4!Wv"},
                      RawPassword{"Hash", "Qz7#Kx4!Wv"}, RawPassword{"HashThenAt", "9!x#y@Kx4Wv"},
                      RawPassword{"DigitsThenSlash", "5432/Kx4!Wv"},
                      RawPassword{"Every", "Qz7@Kx4/Wv9:Jm%Tb#Lp"}),
    [](const auto &info) { return std::string(info.param.name); });

// A database that is not a document store of this version, or that holds any name the schema would make,
// is refused by every cloud service and left exactly as it was.
struct BadDatabase {
    const char *name;
    bool storeFirst; // made by a store before `sql` runs
    const char *sql;
};

class BadDatabases : public ::testing::TestWithParam<BadDatabase> {};

// Every table, index, sequence, type, function and trigger of the database's schema, with the tables' rows
// and the functions' bodies.
std::string catalogue(PgConnection &admin) {
    const PgResult rows = admin.exec(
        "SELECT concat_ws(E'\\n', "
        "(SELECT string_agg(relname || ':' || relkind::text, ',' ORDER BY relname) FROM pg_class "
        " WHERE relnamespace = 'public'::regnamespace), "
        "(SELECT string_agg(typname, ',' ORDER BY typname) FROM pg_type "
        " WHERE typnamespace = 'public'::regnamespace), "
        "(SELECT string_agg(proname || ':' || prosrc, ',' ORDER BY proname) FROM pg_proc "
        " WHERE pronamespace = 'public'::regnamespace), "
        "(SELECT string_agg(tgname || ':' || tgrelid::regclass::text, ',' ORDER BY tgname) FROM pg_trigger "
        " WHERE NOT tgisinternal), "
        "(SELECT string_agg(attrelid::regclass::text || '.' || attname, ',' ORDER BY attrelid, attnum) "
        " FROM pg_attribute JOIN pg_class ON pg_class.oid = attrelid "
        " WHERE relnamespace = 'public'::regnamespace AND attnum > 0))");
    std::string all(rows.text(0, 0));
    const PgResult tables = admin.exec("SELECT relname FROM pg_class WHERE relkind = 'r' AND "
                                       "relnamespace = 'public'::regnamespace ORDER BY relname");
    for (int row = 0; row < tables.rows(); ++row) {
        const std::string table = admin.quotedIdentifier(tables.text(row, 0));
        all += "\n" + table + ": " +
               std::string(admin
                               .exec("SELECT coalesce(string_agg(t::text, ',' ORDER BY t::text), '') FROM " +
                                     table + " t")
                               .text(0, 0));
    }
    return all;
}

std::string currentDatabase(PgConnection &connection) {
    return std::string(connection.exec("SELECT current_database()").text(0, 0));
}

// By its owner and by a site's member role alike.
TEST_P(BadDatabases, AreRefusedAndNeverChanged) {
    PostgresServer &server = PostgresServer::shared();
    const ServerAddress owner = server.freshDatabase();
    if (GetParam().storeFirst)
        DocumentStore(owner).set(DocumentPath::parse("Kept/a"), {{"v", 1}});
    PgConnection admin(owner);
    admin.execute(GetParam().sql);
    const ServerAddress member = server.memberOf(currentDatabase(admin));
    const std::string before = catalogue(admin);
    for (const ServerAddress &address : {owner, member}) {
        const std::vector<std::function<void()>> services{[&] { DocumentStore store(address); },
                                                          [&] { ServerObjectStore objects(address); },
                                                          [&] { ServerCrashReports reports(address); }};
        for (const auto &open : services) {
            try {
                open();
                ADD_FAILURE() << "opened";
            } catch (const StoreError &error) {
                EXPECT_EQ(error.code(), StoreError::Code::DataLoss) << error.what();
                EXPECT_NE(std::string(error.what()).find(address.describe()), std::string::npos)
                    << error.what();
                EXPECT_NE(std::string(error.what()).find("nothing in it was changed"), std::string::npos)
                    << error.what();
            }
        }
    }
    EXPECT_EQ(catalogue(admin), before);
}

// A table of another program under each name of the schema, and the same for its functions and triggers.
#define FOREIGN_TABLE(table)                                                                                 \
    BadDatabase {                                                                                            \
        "Foreign_" table, false, "CREATE TABLE " table "(x int); INSERT INTO " table " VALUES (1)"           \
    }
#define FOREIGN_FUNCTION(function)                                                                           \
    BadDatabase {                                                                                            \
        "Foreign_" function, false, "CREATE FUNCTION " function "() RETURNS int LANGUAGE sql AS 'SELECT 1'"  \
    }
#define FOREIGN_TRIGGER(trigger)                                                                             \
    BadDatabase {                                                                                            \
        "Foreign_" trigger, false,                                                                           \
            "CREATE TABLE other(x int); CREATE FUNCTION other_fired() RETURNS trigger LANGUAGE plpgsql AS "  \
            "'BEGIN RETURN NULL; END'; CREATE TRIGGER " trigger                                              \
            " AFTER INSERT ON other FOR EACH ROW EXECUTE FUNCTION other_fired()"                             \
    }

INSTANTIATE_TEST_SUITE_P(
    Table, BadDatabases,
    ::testing::Values(BadDatabase{"AnotherProgramsDocuments", false,
                                  "CREATE TABLE documents(title text); INSERT INTO documents VALUES ('x')"},
                      BadDatabase{"AnotherProgramsObjectsAndCrashReports", false,
                                  "CREATE TABLE objects(name text); CREATE TABLE crash_reports(line text); "
                                  "INSERT INTO crash_reports VALUES ('theirs')"},
                      FOREIGN_TABLE("vemora_schema"), FOREIGN_TABLE("vemora_changes"),
                      FOREIGN_TABLE("vemora_changes_tx"), FOREIGN_TABLE("objects"),
                      FOREIGN_TABLE("objects_identity"), FOREIGN_TABLE("crash_reports"),
                      BadDatabase{"ForeignType", false, "CREATE TYPE crash_reports AS (line text)"},
                      FOREIGN_FUNCTION("vemora_rank"), FOREIGN_FUNCTION("vemora_number"),
                      FOREIGN_FUNCTION("vemora_text"), FOREIGN_FUNCTION("vemora_announce"),
                      FOREIGN_TRIGGER("documents_announced"), FOREIGN_TRIGGER("documents_truncated"),
                      BadDatabase{"AnotherProgramsMark", true,
                                  "UPDATE vemora_schema SET application = 'other'"},
                      BadDatabase{"NewerVersion", true, "UPDATE vemora_schema SET version = 99"}),
    vemora::testing::caseName);

// What one program's watches have received.
struct Watcher {
    explicit Watcher(const ServerAddress &address)
        : store(address) {
        const Query online{.collection = CollectionPath::parse("Users"),
                           .equalities = {{FieldPath::parse("online"), true}},
                           .orderBy = {{FieldPath::parse("name")}}};
        members = store.watch(online, [this](const std::vector<DocumentSnapshot> &results) {
            names.clear();
            for (const auto &member : results)
                names.push_back(member.data.at("name").get<std::string>());
        });
        room = store.watch(DocumentPath::parse("Rooms/r"), [this](const DocumentSnapshot &snapshot) {
            topic = snapshot.exists ? snapshot.data.at("topic").get<std::string>() : "";
        });
    }
    DocumentStore store;
    std::vector<std::string> names;
    std::string topic;
    WatchHandle members;
    WatchHandle room;
};

// Polls every few milliseconds, as a program's timer does, until `done` or ten seconds have passed.
bool pollUntil(std::vector<Watcher *> watchers, const std::function<bool()> &done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        for (Watcher *watcher : watchers)
            watcher->store.pollChanges();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The server goes away in the middle of live queries and comes back; what changed while the watchers
// were cut off reaches every one of them once they are connected again.
TEST(ServerRestarts, WatchersGetWhatChangedWhileTheyWereAway) {
    PostgresServer &server = PostgresServer::shared();
    const ServerAddress address = server.freshDatabase();
    {
        DocumentStore writer(address);
        writer.set(DocumentPath::parse("Users/a"), {{"name", "Ann"}, {"online", true}});
        writer.set(DocumentPath::parse("Users/b"), {{"name", "Bo"}, {"online", true}});
        writer.set(DocumentPath::parse("Rooms/r"), {{"topic", "before"}});
    }
    Watcher first(address), second(address);
    const auto sawBefore = [&](const Watcher &w) {
        return w.names == std::vector<std::string>{"Ann", "Bo"} && w.topic == "before";
    };
    ASSERT_TRUE(pollUntil({&first, &second}, [&] { return sawBefore(first) && sawBefore(second); }));

    server.stop();
    try {
        first.store.set(DocumentPath::parse("Rooms/r"), {{"topic", "lost"}});
        FAIL() << "written with the server away";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::Unavailable) << error.what();
    }
    first.store.pollChanges(); // notices the loss; the server is not back yet
    server.start();
    {
        DocumentStore writer(address);
        writer.update(DocumentPath::parse("Users/a"), {{FieldPath::parse("online"), false}});
        writer.set(DocumentPath::parse("Users/c"), {{"name", "Cy"}, {"online", true}});
        writer.set(DocumentPath::parse("Rooms/r"), {{"topic", "after"}});
    }
    const auto sawAfter = [&](const Watcher &w) {
        return w.names == std::vector<std::string>{"Bo", "Cy"} && w.topic == "after";
    };
    EXPECT_TRUE(pollUntil({&first, &second}, [&] { return sawAfter(first) && sawAfter(second); }))
        << first.names.size() << " " << first.topic << " / " << second.names.size() << " " << second.topic;
    EXPECT_TRUE(first.members.active());
    EXPECT_TRUE(second.room.active());

    // Connected again, each store writes and its own watches follow as before.
    second.store.set(DocumentPath::parse("Rooms/r"), {{"topic", "later"}});
    EXPECT_TRUE(
        pollUntil({&first, &second}, [&] { return first.topic == "later" && second.topic == "later"; }));
}

// A program that crashed between its commit and its notification, committing after a later change, still
// has its change reach every watcher at the next notification.
TEST(ServerChanges, ALostNotificationLosesNoChange) {
    const ServerAddress address = PostgresServer::shared().freshDatabase();
    Watcher watcher(address);
    ASSERT_TRUE(pollUntil({&watcher}, [&] { return watcher.names.empty(); }));
    PgConnection crashed(address);
    crashed.execute("SET vemora.announce = 'after_commit'"); // as the program's own sessions are
    PgTransaction early(crashed);
    crashed.execute("INSERT INTO documents VALUES ('Users', 'a', '{\"name\": \"Ann\", \"online\": true}')");
    DocumentStore writer(address);
    writer.set(DocumentPath::parse("Users/b"), {{"name", "Bo"}, {"online", true}});
    ASSERT_TRUE(pollUntil({&watcher}, [&] { return watcher.names == std::vector<std::string>{"Bo"}; }));
    early.commit(); // and never notifies
    writer.set(DocumentPath::parse("Rooms/r"), {{"topic", "later"}});
    EXPECT_TRUE(pollUntil({&watcher}, [&] {
        return watcher.topic == "later" && watcher.names == std::vector<std::string>{"Ann", "Bo"};
    })) << watcher.names.size();
}

// A query on a field no query has used reads from the table as it is, and waits for no transaction that
// another program left open.
TEST(ServerQueryFields, ANewFieldChangesNoTableAndWaitsForNoOtherProgram) {
    const ServerAddress address = PostgresServer::shared().freshDatabase();
    DocumentStore store(address);
    store.set(DocumentPath::parse("Things/a"), {{"v", 2}, {"w", "x"}});
    store.set(DocumentPath::parse("Things/b"), {{"v", 1}, {"w", "x"}});
    PgConnection admin(address);
    const auto columns = [&] {
        return std::string(admin
                               .exec("SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute "
                                     "WHERE attrelid = 'documents'::regclass AND attnum > 0")
                               .text(0, 0));
    };
    const std::string before = columns();
    PgConnection idle(address);
    PgTransaction open(idle, "BEGIN ISOLATION LEVEL REPEATABLE READ");
    idle.exec("SELECT count(*) FROM documents");
    const Query query{.collection = CollectionPath::parse("Things"),
                      .equalities = {{FieldPath::parse("w"), "x"}},
                      .orderBy = {{FieldPath::parse("v")}}};
    std::vector<std::string> ids;
    for (const auto &snapshot : store.query(query))
        ids.push_back(snapshot.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(store.count(query), 2);
    EXPECT_EQ(columns(), before);
}

// A program making a query index (CREATE INDEX CONCURRENTLY, which waits for every transaction already
// running) never holds up another program opening the store: that opening's transaction would wait for
// the index in turn, and the server would end one of them as a deadlock.
TEST(ServerQueryFields, AProgramOpensWhileAnotherMakesAnIndex) {
    const ServerAddress address = PostgresServer::shared().freshDatabase();
    DocumentStore first(address);
    PgConnection maker(address);
    maker.exec("SELECT pg_advisory_lock($1)", PgParams().integer(pg_schema::indexLock));
    auto opening = std::async(std::launch::async, [&] { DocumentStore second(address); });
    const bool opened = opening.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    maker.exec("SELECT pg_advisory_unlock($1)", PgParams().integer(pg_schema::indexLock));
    opening.get();
    EXPECT_TRUE(opened);
}

// What a role could have made, altered or dropped in the database or its settings: the catalogue, the
// schemas, and the database's grants and settings.
std::string everything(PgConnection &admin) {
    return catalogue(admin) + "\n" +
           std::string(admin
                           .exec("SELECT concat_ws(E'\\n', "
                                 "(SELECT string_agg(nspname, ',' ORDER BY nspname) FROM pg_namespace), "
                                 "(SELECT datacl::text FROM pg_database WHERE datname = current_database()), "
                                 "(SELECT string_agg(array_to_string(setconfig, ','), ';') FROM "
                                 "pg_db_role_setting))")
                           .text(0, 0));
}

// A statement a site's member role tries on its database; `$db` stands for the database's name.
struct MemberStatement {
    const char *name;
    const char *sql;
};

class MemberRoleRefusals : public ::testing::TestWithParam<MemberStatement> {};

// A member role reads and writes the rows, and may make, change or drop nothing: the server refuses it
// (a GRANT of what it may not grant is only warned about, and grants nothing).
TEST_P(MemberRoleRefusals, CreateAlterOrDropNothing) {
    PostgresServer &server = PostgresServer::shared();
    PgConnection member(server.memberDatabase());
    const std::string database = currentDatabase(member);
    PgConnection admin(server.address(database));
    const std::string before = everything(admin);
    std::string sql = GetParam().sql;
    if (const auto at = sql.find("$db"); at != std::string::npos)
        sql.replace(at, 3, database);
    try {
        member.execute(sql);
        EXPECT_STREQ(GetParam().name, "GrantConnectToPublic") << "ran: " << sql;
    } catch (const PgError &error) {
        EXPECT_EQ(error.sqlState(), "42501") << error.what();
    }
    EXPECT_EQ(everything(admin), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemberRoleRefusals,
    ::testing::Values(MemberStatement{"CreateTable", "CREATE TABLE extra(x int)"},
                      MemberStatement{"CreateTemporaryTable", "CREATE TEMP TABLE extra(x int)"},
                      MemberStatement{"CreateIndex", "CREATE INDEX extra ON documents (id)"},
                      MemberStatement{"CreateSchema", "CREATE SCHEMA extra"},
                      MemberStatement{"CreateFunction",
                                      "CREATE FUNCTION extra() RETURNS int LANGUAGE sql AS 'SELECT 1'"},
                      MemberStatement{"AlterTable", "ALTER TABLE documents ADD COLUMN extra int"},
                      MemberStatement{"DropTable", "DROP TABLE documents"},
                      MemberStatement{"DropDatabase", "DROP DATABASE $db"},
                      MemberStatement{"AlterDatabaseSet", "ALTER DATABASE $db SET work_mem = '1GB'"},
                      MemberStatement{"GrantConnectToPublic", "GRANT CONNECT ON DATABASE $db TO PUBLIC"}),
    vemora::testing::caseName);

// The owner's setup makes the schema and one index per shape (a shape read backwards shares its index),
// and a second run changes nothing; the store's queries of those shapes then make no index of their own.
TEST(ServerSetUp, MakesTheSchemaAndEachShapesIndexOnceAndASecondRunChangesNothing) {
    const ServerAddress address = PostgresServer::shared().freshDatabase();
    const FieldPath status = FieldPath::parse("status");
    const FieldPath at = FieldPath::parse("at");
    const std::vector<QueryShape> shapes{
        {.equalities = {status}, .orderBy = {{at, Direction::Descending}}},
        {.equalities = {status}, .orderBy = {{at, Direction::Ascending}}},
        {.equalities = {status}, .orderBy = {{at}}, .counting = true},
        {.equalities = {}, .orderBy = {}}, // the primary key serves
    };
    const PgSetUp first = setUpDatabase(address, shapes);
    EXPECT_EQ(first.schema, pg_schema::Opened::Made);
    EXPECT_EQ(first.indexesMade, 2);
    EXPECT_EQ(first.indexesThere, 0);
    PgConnection admin(address);
    const std::string made = catalogue(admin);
    const auto indexes = [&] {
        return std::string(admin
                               .exec("SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes "
                                     "WHERE tablename = 'documents'")
                               .text(0, 0));
    };
    const std::string indexesMade = indexes();

    const PgSetUp second = setUpDatabase(address, shapes);
    EXPECT_EQ(second.schema, pg_schema::Opened::Found);
    EXPECT_EQ(second.indexesMade, 0);
    EXPECT_EQ(second.indexesThere, 2);
    EXPECT_EQ(catalogue(admin), made);

    DocumentStore store(address);
    store.set(DocumentPath::parse("Posts/a"), {{"status", "on"}, {"at", 1}});
    const Query newest{.collection = CollectionPath::parse("Posts"),
                       .equalities = {{status, "on"}},
                       .orderBy = {{at, Direction::Descending}}};
    EXPECT_EQ(store.query(newest).size(), 1u);
    EXPECT_EQ(store.count(newest), 1);
    EXPECT_EQ(indexes(), indexesMade) << "a query made an index the setup had not";
}

// A member role opens a database its owner set up without making or changing anything, and then reads
// and writes it.
TEST(ServerSetUp, AMemberRoleOpensTheSetUpDatabaseChangingNothing) {
    PostgresServer &server = PostgresServer::shared();
    const ServerAddress member = server.memberDatabase();
    PgConnection memberConnection(member);
    PgConnection admin(server.address(currentDatabase(memberConnection)));
    const std::string before = catalogue(admin);
    DocumentStore store(member);
    ServerObjectStore objects(member);
    ServerCrashReports reports(member);
    EXPECT_EQ(catalogue(admin), before);
    store.set(DocumentPath::parse("Rooms/r"), {{"topic", "set up"}});
    EXPECT_EQ(store.get(DocumentPath::parse("Rooms/r")).data.at("topic").get<std::string>(), "set up");
    reports.append(R"({"reason": "a_test"})");
    EXPECT_EQ(objects.read(objects.put("a/b.jpg", "bytes")), "bytes");
}

} // namespace
