// The cloud on a server that restarts under a running program, and what its reader connections hold.

#include "app/platform/document_database.h"
#include "backend/postgres/pg_connection.h"
#include "host/services/cloud_backend.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/postgres_server.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::CloudOnServerTest;
using vemora::testing::PostgresServer;
using vemora::testing::readOnEveryThread;
using vemora::testing::spinUntil;

DocumentDatabase &db() {
    return DocumentDatabase::instance();
}

class CloudServerTest : public CloudOnServerTest {};

TEST_F(CloudServerTest, AfterTheServerRestartsTheFirstReadsQueriesCountsAndSendsAllSucceed) {
    blockingWait(db().doc("Rooms/r").set({{"topic", "kept"}}));
    readOnEveryThread();

    PostgresServer::shared().restart();

    // All at once, as a member sending messages right after the restart: each asks the reader threads first.
    std::vector<QCoro::Task<DocumentSnapshot>> gets;
    std::vector<QCoro::Task<QList<DocumentSnapshot>>> queries;
    std::vector<QCoro::Task<qint64>> counts;
    for (int i = 0; i < 3; ++i) {
        gets.push_back(db().doc("Rooms/r").get());
        queries.push_back(db().collection("Rooms").where("topic", "kept").get());
        counts.push_back(db().collection("Rooms").count());
    }
    for (auto &get : gets)
        EXPECT_EQ(blockingWait(std::move(get)).data().value("topic"), "kept");
    for (auto &query : queries)
        EXPECT_EQ(blockingWait(std::move(query)).size(), 1);
    for (auto &count : counts)
        EXPECT_EQ(blockingWait(std::move(count)), 1);
    for (const char *text : {"first", "second"})
        blockingWait(db().collection("Messages").add({{"text", text}}));
    EXPECT_EQ(blockingWait(db().collection("Messages").count()), 2);
}

TEST_F(CloudServerTest, ReadersHoldNoBacklogOfChangesSoTheServersNotificationQueueEmpties) {
    readOnEveryThread();
    vemora::backend::PgConnection other(*server_);
    // More announcements than an idle connection that never takes them can buffer.
    other.execute("INSERT INTO documents(collection, id, data) "
                  "SELECT 'Bulk', 'd' || g, '{}'::jsonb FROM generate_series(1, 50000) g");
    const auto queueEmpty = [&] {
        return other.exec("SELECT pg_notification_queue_usage() = 0").text(0, 0) == "t";
    };
    EXPECT_TRUE(spinUntil(queueEmpty, 60000)) << "a listener of the program holds the queue back";
    // The readers still read, and see every change.
    EXPECT_EQ(blockingWait(db().collection("Bulk").count()), 50000);
}

} // namespace
