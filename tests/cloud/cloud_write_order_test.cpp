// Writes leave the main thread: they land in the order asked, a read or a live query asked right after a
// write (without waiting for it) sees it, and the main loop keeps turning while the server holds one.

#include "app/platform/document_database.h"
#include "backend/postgres/pg_connection.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/postgres_server.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::CloudKind;
using vemora::testing::CloudOnEitherTest;
using vemora::testing::CloudOnServerTest;
using vemora::testing::CloudTest;
using vemora::testing::failure;
using vemora::testing::kCloudInFolder;
using vemora::testing::kCloudOnServer;
using vemora::testing::spinUntil;
namespace be = vemora::backend;

DocumentDatabase &db() {
    return DocumentDatabase::instance();
}

template <typename T> QCoro::Task<> discarded(QCoro::Task<T> task) {
    co_await std::move(task);
}

// The first event of a live query started now, or none within the wait.
template <typename Event, typename Listen> std::optional<Event> firstEvent(Listen listen) {
    std::optional<Event> first;
    std::optional<QString> error;
    const engine::EventSubscription subscription = listen(
        [&](const Event &event) {
            if (!first)
                first = event;
        },
        [&](const engine::PlatformException &failed) { error = failed.code(); });
    spinUntil([&] { return first || error; }, 30000);
    EXPECT_FALSE(error) << error.value_or(QString()).toStdString();
    return first;
}

// Writes asked one after the other without waiting, then, at once, a read or live query that must see
// all of them.
struct WriteSequence {
    const char *name;
    std::function<void()> prepare;
    std::function<std::vector<QCoro::Task<>>()> writes;
    std::function<bool()> sees;
};

std::vector<QCoro::Task<>> setsOf(const char *path) {
    std::vector<QCoro::Task<>> writes;
    for (int n = 1; n <= 30; ++n)
        writes.push_back(db().doc(path).set({{"n", n}}));
    return writes;
}

std::vector<QCoro::Task<>> setUpdateSet() {
    std::vector<QCoro::Task<>> writes;
    writes.push_back(db().doc("Mixed/m").set({{"a", 1}}));
    writes.push_back(db().doc("Mixed/m").update({{"b", 2}})); // fails unless the set came first
    writes.push_back(db().doc("Mixed/m").update({{"a", 3}}));
    return writes;
}

std::vector<QCoro::Task<>> tenAdds(const char *collection) {
    std::vector<QCoro::Task<>> writes;
    for (int n = 0; n < 10; ++n)
        writes.push_back(discarded(db().collection(collection).add({{"n", n}})));
    return writes;
}

const WriteSequence kSequences[] = {
    {"SetsOfOneDocumentThenGet",
     {},
     [] { return setsOf("Order/o"); },
     [] { return blockingWait(db().doc("Order/o").get()).data().value("n") == 30; }},
    {"SetUpdateUpdateThenGet",
     {},
     setUpdateSet,
     [] {
         return blockingWait(db().doc("Mixed/m").get()).data() ==
                QVariantMap{{"a", qlonglong(3)}, {"b", qlonglong(2)}};
     }},
    {"UpdateThenQuery",
     [] {
         blockingWait(db().doc("States/s").set({{"state", "old"}}));
     },
     [] {
         std::vector<QCoro::Task<>> writes;
         writes.push_back(db().doc("States/s").update({{"state", "new"}}));
         return writes;
     },
     [] { return blockingWait(db().collection("States").where("state", "new").get()).size() == 1; }},
    {"AddsThenCount",
     {},
     [] { return tenAdds("Adds"); },
     [] { return blockingWait(db().collection("Adds").count()) == 10; }},
    {"DeleteThenCount",
     [] {
         blockingWait(db().doc("Gone/g").set({{"a", 1}}));
     },
     [] {
         std::vector<QCoro::Task<>> writes;
         writes.push_back(db().doc("Gone/g").remove());
         return writes;
     },
     [] { return blockingWait(db().collection("Gone").count()) == 0; }},
    {"SetsThenDocumentWatch",
     {},
     [] { return setsOf("Watched/w"); },
     [] {
         const auto first = firstEvent<DocumentSnapshot>(
             [](auto onEvent, auto onError) { return db().doc("Watched/w").snapshots(onEvent, onError); });
         return first && first->data().value("n") == 30;
     }},
    {"AddsThenQueryWatch",
     {},
     [] { return tenAdds("Live"); },
     [] {
         const auto first = firstEvent<QList<DocumentSnapshot>>(
             [](auto onEvent, auto onError) { return db().collection("Live").snapshots(onEvent, onError); });
         return first && first->size() == 10;
     }},
};

class CloudWriteOrderTest : public CloudOnEitherTest {};

TEST_P(CloudWriteOrderTest, WritesLandInOrderAndWhatIsAskedRightAfterSeesThem) {
    for (const WriteSequence &sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        if (sequence.prepare)
            sequence.prepare();
        std::vector<QCoro::Task<>> writes = sequence.writes();
        EXPECT_TRUE(sequence.sees());
        for (QCoro::Task<> &write : writes)
            EXPECT_NO_THROW(blockingWait(std::move(write)));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudWriteOrderTest, ::testing::Values(kCloudInFolder, kCloudOnServer),
                         [](const ::testing::TestParamInfo<CloudKind> &info) { return info.param.name; });

class CloudHeldWriteTest : public CloudOnServerTest {};

TEST_F(CloudHeldWriteTest, TheMainLoopTurnsWhileTheServerHoldsAWriteWhichThenLands) {
    be::PgConnection holder(*server_);
    holder.execute("BEGIN; LOCK TABLE documents IN ACCESS EXCLUSIVE MODE");
    QCoro::Task<> writing = db().doc("Held/h").set({{"v", 1}});
    ASSERT_TRUE(spinUntil([&] { return vemora::testing::someoneWaitsForALock(holder); }, 30000))
        << "the write reaches the server";

    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(spinUntil([&] { return fired; }));
    EXPECT_FALSE(writing.isReady()) << "the write is still held";

    holder.execute("COMMIT");
    EXPECT_NO_THROW(blockingWait(std::move(writing)));
    EXPECT_TRUE(blockingWait(db().doc("Held/h").get()).exists());
}

// The cloud on a server whose address lets a statement wait for a lock a short time only.
class CloudShortLockWaitTest : public CloudTest {
protected:
    void SetUp() override {
        server_.emplace(vemora::testing::PostgresServer::shared().freshDatabase().uri() +
                        "&options=-clock_timeout%3D300ms");
        environment_.set("VEMORA_CLOUD_URL", QByteArray::fromStdString(server_->uri()));
        CloudTest::SetUp();
    }

    std::optional<be::ServerAddress> server_;
    vemora::testing::Environment environment_;
};

TEST_F(CloudShortLockWaitTest, AWriteHeldPastTheAddresssLockWaitFailsAsARefusedWrite) {
    be::PgConnection holder(*server_);
    holder.execute("BEGIN; LOCK TABLE documents IN ACCESS EXCLUSIVE MODE");
    EXPECT_EQ(failure(db().doc("Held/h").set({{"v", 1}})), "unavailable");
    holder.execute("ROLLBACK");
    EXPECT_FALSE(blockingWait(db().doc("Held/h").get()).exists());
}

} // namespace
