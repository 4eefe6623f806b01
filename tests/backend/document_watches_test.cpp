#include "store_fixture.h"

#include <QProcess>

#include <chrono>
#include <thread>

using namespace vemora::backend;

namespace {

class DocumentWatches : public StoreTest {
protected:
    DocumentWatches() {
        store->setWakeUp([this] { ++wakeUps; });
    }
    // What a watch has received so far: each result set as its ids.
    struct Received {
        std::vector<std::vector<std::string>> sets;
        void operator()(const std::vector<DocumentSnapshot> &results) {
            std::vector<std::string> ids;
            for (const auto &snapshot : results)
                ids.push_back(snapshot.id());
            sets.push_back(std::move(ids));
        }
    };
    Query active() {
        return Query{.collection = collection("Users"),
                     .equalities = {{field("user_status"), "active"}},
                     .orderBy = {{field("user_geo_point.geohash")}}};
    }
    void member(const char *id, const char *status, const char *geohash) {
        store->set(collection("Users").document(id),
                   {{"user_status", status}, {"user_geo_point", Map{{"geohash", geohash}}}});
    }
    int wakeUps = 0;
};

INSTANTIATE_ON_EVERY_STORE(DocumentWatches);

TEST_P(DocumentWatches, FirstResultsOnThePollThenOnlyChangesThatAlterThem) {
    member("a", "active", "u1");
    Received received;
    auto handle = store->watch(active(), std::ref(received));
    EXPECT_TRUE(received.sets.empty()); // never from inside watch()
    // The write asks for a poll (of this store or of the one holding the watches), as the watch does.
    EXPECT_EQ(wakeUps, 2);
    store->pollChanges();
    ASSERT_EQ(received.sets, (std::vector<std::vector<std::string>>{{"a"}}));

    member("b", "active", "u0");
    store->pollChanges();
    EXPECT_EQ(received.sets.back(), (std::vector<std::string>{"b", "a"}));

    // Not in the result set, or in another collection, or a rewrite of the same data: nothing.
    member("c", "hidden", "u2");
    store->set(document("Likes/x"), {{"user_status", "active"}});
    member("a", "active", "u1");
    store->pollChanges();
    store->pollChanges();
    EXPECT_EQ(received.sets.size(), 2u);

    // A change of data inside a result is a new result set, as is leaving it.
    store->update(document("Users/a"), {{field("extra"), 1}});
    store->pollChanges();
    EXPECT_EQ(received.sets.size(), 3u);
    store->update(document("Users/b"), {{field("user_status"), "hidden"}});
    store->pollChanges();
    EXPECT_EQ(received.sets.back(), (std::vector<std::string>{"a"}));
    EXPECT_GE(wakeUps, 6);
}

TEST_P(DocumentWatches, DocumentWatchSeesCreationChangeAndDeletion) {
    std::vector<DocumentSnapshot> received;
    auto handle =
        store->watch(document("AppInfo/settings"), [&](const DocumentSnapshot &s) { received.push_back(s); });
    store->pollChanges();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].exists);
    store->set(document("AppInfo/settings"), {{"app_email", "a@b"}});
    store->set(document("AppInfo/other"), {{"app_email", "x"}});
    store->pollChanges();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].data.at("app_email"), Value("a@b"));
    store->remove(document("AppInfo/settings"));
    store->pollChanges();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_FALSE(received[2].exists);
}

TEST_P(DocumentWatches, CancelledWatchGetsNothingMore) {
    member("a", "active", "u1");
    Received kept, cancelled;
    auto keep = store->watch(active(), std::ref(kept));
    auto cancel = store->watch(active(), std::ref(cancelled));
    store->pollChanges();
    cancel.cancel();
    EXPECT_FALSE(cancel.active());
    member("b", "active", "u2");
    store->pollChanges();
    EXPECT_EQ(kept.sets.size(), 2u);
    EXPECT_EQ(cancelled.sets.size(), 1u);

    // A listener cancelling another watch of the same round: that one is not served.
    WatchHandle second;
    Received secondReceived;
    auto first = store->watch(active(), [&](const auto &) { second.cancel(); });
    second = store->watch(active(), std::ref(secondReceived));
    store->pollChanges();
    EXPECT_TRUE(secondReceived.sets.empty());
}

TEST_P(DocumentWatches, InvalidQueryFailsAtWatch) {
    Query query = active();
    query.limit = -1;
    EXPECT_THROW(store->watch(query, [](const auto &) {}), StoreError);
}

TEST_P(DocumentWatches, WritesOfAnotherProcessReachWatchers) {
    std::vector<std::int64_t> received;
    auto handle = store->watch(document("Users/remote"), [&](const DocumentSnapshot &s) {
        received.push_back(s.exists ? s.data.at("n").get<std::int64_t>() : -1);
    });
    store->pollChanges();
    for (const int n : {1, 2}) {
        QProcess writer;
        writer.start(BACKEND_WRITER_PATH, {"set", location(), "Users/remote", "n", QString::number(n)});
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        // The owner's timer: poll every few milliseconds until the change arrives.
        for (int i = 0; i < 1000 && received.size() < static_cast<std::size_t>(n + 1); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            store->pollChanges();
        }
    }
    EXPECT_EQ(received, (std::vector<std::int64_t>{-1, 1, 2}));
}

} // namespace
