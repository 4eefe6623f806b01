#include "backend/document_store.h"
#include "backend/postgres/pg_connection.h"
#include "tests/support/postgres_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace vemora::backend;
using vemora::testing::PostgresServer;

namespace {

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
    [](const auto &info) { return std::string(info.param.name); });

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

// A database that is not a document store of this version is refused and left as it was.
struct BadDatabase {
    const char *name;
    bool storeFirst; // made by a store before `sql` runs
    const char *sql;
};

class BadDatabases : public ::testing::TestWithParam<BadDatabase> {};

TEST_P(BadDatabases, AreRefusedAndNeverChanged) {
    const ServerAddress address = PostgresServer::shared().freshDatabase();
    if (GetParam().storeFirst)
        DocumentStore(address).set(DocumentPath::parse("Kept/a"), {{"v", 1}});
    PgConnection admin(address);
    admin.execute(GetParam().sql);
    const auto tables = [&] {
        return std::string(admin
                               .exec("SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class "
                                     "WHERE relnamespace = 'public'::regnamespace")
                               .text(0, 0));
    };
    const std::string before = tables();
    try {
        DocumentStore store(address);
        FAIL() << "opened";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::DataLoss) << error.what();
        EXPECT_NE(std::string(error.what()).find(address.describe()), std::string::npos) << error.what();
    }
    EXPECT_EQ(tables(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDatabases,
    ::testing::Values(BadDatabase{"AnotherProgramsDocuments", false,
                                  "CREATE TABLE documents(title text); INSERT INTO documents VALUES ('x')"},
                      BadDatabase{"AnotherProgramsMark", true,
                                  "UPDATE vemora_schema SET application = 'other'"},
                      BadDatabase{"NewerVersion", true, "UPDATE vemora_schema SET version = 99"}),
    [](const auto &info) { return std::string(info.param.name); });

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

} // namespace
