#include "backend/postgres/pg_connection.h"
#include "tests/support/postgres_server.h"
#include "tests/support/spin_until.h"
#include "tests/support/table_cases.h"
#include "tests/support/tcp_relay.h"

#include <gtest/gtest.h>

using namespace vemora::backend;
using vemora::testing::PostgresServer;

namespace {

using vemora::testing::PrintTo;

struct AddressCase {
    const char *name;
    const char *uri;
    const char *described; // nullptr: refused
};

class ServerAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddresses, AreDescribedWithoutTheirCredential) {
    const AddressCase &c = GetParam();
    if (!c.described) {
        try {
            ServerAddress address(c.uri);
            FAIL() << "accepted";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), StoreError::Code::InvalidArgument);
            EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
        }
        return;
    }
    const ServerAddress address(c.uri);
    EXPECT_EQ(address.describe(), c.described);
    EXPECT_EQ(address.redact(std::string("failed for ") + c.uri + " with s3cret").find("s3cret"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerAddresses,
    ::testing::Values(
        AddressCase{"Full", "postgresql://alice:s3cret@db.example.org:6543/vemora?sslmode=require",
                    "db.example.org:6543/vemora"},
        AddressCase{"ShortScheme", "postgres://alice:s3cret@localhost/vemora", "localhost:5432/vemora"},
        AddressCase{"Socket", "postgresql:///vemora?host=%2Frun%2Fpg&port=5433&password=s3cret",
                    "/run/pg:5433/vemora"},
        AddressCase{"OtherScheme", "mysql://alice:s3cret@host/db", nullptr},
        AddressCase{"KeywordForm", "host=db password=s3cret", nullptr},
        AddressCase{"BadEscapeInPassword", "postgresql://alice:s3cret%zz@host/db", nullptr},
        // An unencoded '?' after an '@' or a '/' turns the rest of the password into an option's name.
        AddressCase{"QueryAfterAtInPassword", "postgresql://alice:p@ss?s3cret=ret@host/db", nullptr},
        AddressCase{"QueryAfterSlashInPassword", "postgresql://alice:Xk/9?s3cret=Tr@host/db", nullptr}),
    vemora::testing::caseName);

class PgConnections : public ::testing::Test {
protected:
    PostgresServer &server = PostgresServer::shared();
    PgConnection connection{server.freshDatabase()};
};

TEST_F(PgConnections, ParametersAndRowsTravelAsTextBytesAndNulls) {
    const std::string bytes("a\0b\xff", 4);
    const PgResult text = connection.exec("SELECT $1::text, $2::bigint + 1, $3::text IS NULL",
                                          PgParams().text("ภาษาไทย 'q'").integer(41).null());
    ASSERT_EQ(text.rows(), 1);
    EXPECT_EQ(text.text(0, 0), "ภาษาไทย 'q'");
    EXPECT_EQ(text.integer(0, 1), 42);
    EXPECT_EQ(text.text(0, 2), "t");
    const PgResult binary =
        connection.exec("SELECT $1::bytea, NULL::bytea", PgParams().bytes(bytes), PgFormat::Binary);
    EXPECT_EQ(binary.text(0, 0), bytes);
    EXPECT_TRUE(binary.isNull(0, 1));
}

TEST_F(PgConnections, TransactionsKeepOnlyWhatWasCommitted) {
    connection.execute("CREATE TABLE t(v int)");
    {
        PgTransaction kept(connection);
        connection.exec("INSERT INTO t VALUES ($1)", PgParams().integer(1));
        kept.commit();
    }
    try {
        PgTransaction dropped(connection);
        connection.exec("INSERT INTO t VALUES ($1)", PgParams().integer(2));
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(connection.exec("SELECT string_agg(v::text, ',') FROM t").text(0, 0), "1");
}

TEST_F(PgConnections, RefusedRowsAreInvalidArgumentsWithTheirState) {
    connection.execute("CREATE TABLE t(v int PRIMARY KEY)");
    connection.exec("INSERT INTO t VALUES (1)");
    try {
        connection.exec("INSERT INTO t VALUES (1)");
        FAIL() << "accepted twice";
    } catch (const PgError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::InvalidArgument);
        EXPECT_EQ(error.sqlState(), "23505");
    }
    EXPECT_EQ(connection.exec("SELECT count(*) FROM t").integer(0, 0), 1); // still usable
}

TEST_F(PgConnections, NotificationsAreDrainedWithoutWaiting) {
    connection.listen("vemora_test");
    EXPECT_TRUE(connection.notifications().empty());
    PgConnection other(connection.address());
    other.exec("SELECT pg_notify('vemora_test', $1)", PgParams().text("Users/a"));
    std::vector<PgNotification> arrived;
    ASSERT_TRUE(vemora::testing::spinUntil([&] {
        for (auto &n : connection.notifications())
            arrived.push_back(std::move(n));
        return !arrived.empty();
    }));
    EXPECT_EQ(arrived.front().channel, "vemora_test");
    EXPECT_EQ(arrived.front().payload, "Users/a");
}

TEST_F(PgConnections, ALostConnectionFailsAsUnavailableAndOpensAgain) {
    PgConnection other(connection.address());
    const std::string pid = std::string(connection.exec("SELECT pg_backend_pid()").text(0, 0));
    other.exec("SELECT pg_terminate_backend($1::int)", PgParams().text(pid));
    try {
        connection.exec("SELECT 1");
        FAIL() << "still connected";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::Unavailable);
    }
    EXPECT_FALSE(connection.connected());
    connection.reconnect();
    EXPECT_EQ(connection.exec("SELECT 2").integer(0, 0), 2);
}

TEST_F(PgConnections, SeveralStatementsFailWithTheFirstThatFails) {
    connection.execute("CREATE TABLE t(v int)");
    EXPECT_THROW(connection.execute("INSERT INTO t VALUES (1); SELECT 1 / 0; INSERT INTO t VALUES (2)"),
                 StoreError);
    EXPECT_EQ(connection.exec("SELECT count(*) FROM t").integer(0, 0), 0);
}

// More than the socket takes at once, both ways.
TEST_F(PgConnections, LargeValuesTravelWhole) {
    const std::string large(24 << 20, 'x');
    const PgResult echoed = connection.exec("SELECT $1::text || 'y'", PgParams().text(large));
    EXPECT_EQ(echoed.text(0, 0).size(), large.size() + 1);
}

// The program reaches the server through a relay that stops forwarding, as a proxy or a firewall that
// holds the bytes while the network still takes them; statements are let run 1 s.
TEST(PgHeldAnswers, AreGivenUpAtTheirLimitAndTheConnectionOpensAgainOnceTheyFlow) {
    PostgresServer &server = PostgresServer::shared();
    server.createMember("held_member", "h3ld-s3cret", "held");
    vemora::testing::TcpRelay relay(server.port(), std::chrono::milliseconds(0));
    PgConnection connection(
        ServerAddress("postgresql://held_member:h3ld-s3cret@127.0.0.1:" + std::to_string(relay.port()) +
                      "/held?options=-cstatement_timeout%3D1s"));
    relay.setForwarding(false);
    try {
        connection.exec("SELECT 1");
        FAIL() << "answered";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::Unavailable);
        EXPECT_NE(std::string(error.what()).find("did not answer within 6 s"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(connection.connected());
    EXPECT_FALSE(connection.lostByServer()) << "a call given up on is not worth running again";
    relay.setForwarding(true);
    connection.reconnect();
    relay.setForwarding(false);
    EXPECT_THROW(connection.check(std::chrono::milliseconds(200)), StoreError);
    relay.setForwarding(true);
    connection.reconnect();
    EXPECT_NO_THROW(connection.check(std::chrono::seconds(5)));
}

// A commit waits for the server's flush, a statement and a lock wait have an end, unless the address asks
// otherwise; the address's other options add to the program's rather than replacing them.
struct OptionsCase {
    const char *name;
    const char *options; // appended to the address
    const char *synchronousCommit;
    const char *statementTimeout;
    const char *lockTimeout;
};

class AddressOptions : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(AddressOptions, AddToTheProgramsDefaults) {
    const ServerAddress base = PostgresServer::shared().freshDatabase();
    PgConnection connection(ServerAddress(base.uri() + GetParam().options));
    EXPECT_EQ(connection.exec("SHOW synchronous_commit").text(0, 0), GetParam().synchronousCommit);
    EXPECT_EQ(connection.exec("SHOW statement_timeout").text(0, 0), GetParam().statementTimeout);
    EXPECT_EQ(connection.exec("SHOW lock_timeout").text(0, 0), GetParam().lockTimeout);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressOptions,
    ::testing::Values(OptionsCase{"None", "", "on", "30s", "10s"},
                      OptionsCase{"UnflushedAsked", "&options=-csynchronous_commit%3Doff", "off", "30s",
                                  "10s"},
                      OptionsCase{"OtherOption", "&options=-cstatement_timeout%3D5s", "on", "5s", "10s"},
                      OptionsCase{"LockWait", "&options=-clock_timeout%3D20s", "on", "30s", "20s"},
                      OptionsCase{"Both", "&options=-cstatement_timeout%3D5s%20-csynchronous_commit%3Doff",
                                  "off", "5s", "10s"}),
    vemora::testing::caseName);

} // namespace
