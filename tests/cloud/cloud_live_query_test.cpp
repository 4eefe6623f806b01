/*
 * Tests live queries against a started cloud in a temporary folder. A watch delivers its first
 * result at once, then one event per change that alters the result set, and nothing after it is
 * cancelled. A document watch follows one document through creation and removal. An invalid query
 * reports an error, and writes from a separate peer process arrive. A change feed delivers steps
 * that turn the previous list into the new one. Watcher and ChangeFollower record what the
 * callbacks deliver, while the tests write through DocumentDatabase and use spinUntil to run the
 * event loop until the expected number of events has come.
 */
#include "app/platform/document_database.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::CloudTest;
using vemora::testing::spinUntil;

// What one live query has delivered so far: the ids of each result set.
struct Watcher {
    // One entry per delivered result set, in delivery order, each listing the ids of the snapshots
    // in the order the query returned them.
    QList<QStringList> events;
    // Error codes from the error callback; every test but the invalid-query one expects this to
    // stay empty.
    QStringList errors;

    // The callback captures this, so the Watcher must outlive the subscription; the tests declare
    // the Watcher before the subscription, so the subscription is destroyed first.
    Query::ResultsCallback onResults() {
        return [this](const QList<DocumentSnapshot> &results) {
            QStringList ids;
            for (const DocumentSnapshot &snapshot : results)
                ids.append(snapshot.id());
            events.append(ids);
        };
    }
    Query::ErrorCallback onError() {
        return [this](const engine::PlatformException &error) { errors.append(error.code()); };
    }
    // Runs the event loop until at least `count` result sets have arrived, false if spinUntil
    // gives up first; an extra event does not fail the wait, so tests check exact counts
    // themselves.
    bool waitForEvents(qsizetype count) {
        return spinUntil([&] { return events.size() >= count; });
    }
};

// Each test gets the fixture's fresh cloud folder; `unread` (my notifications not yet read) is the
// query most tests watch.
class CloudLiveQueryTest : public CloudTest {
protected:
    DocumentDatabase &db = DocumentDatabase::instance();
    const Query unread = db.collection("Notifications").where("n_receiver_id", "me").where("n_read", false);

    void write(const QString &path, const QVariantMap &data) { blockingWait(db.doc(path).set(data)); }
};

TEST_F(CloudLiveQueryTest, FirstResultAtOnceThenOnlyChangesThatAlterIt) {
    write("Notifications/n1", {{"n_receiver_id", "me"}, {"n_read", false}});
    Watcher watcher;
    // The first event carries the current result, n1, without any write after subscribing.
    const auto subscription = unread.snapshots(watcher.onResults(), watcher.onError());
    ASSERT_TRUE(watcher.waitForEvents(1));
    EXPECT_EQ(watcher.events[0], QStringList{"n1"});

    // Someone else's notification does not alter the result; the next event is for my second one.
    write("Notifications/other", {{"n_receiver_id", "you"}, {"n_read", false}});
    write("Notifications/n2", {{"n_receiver_id", "me"}, {"n_read", false}});
    ASSERT_TRUE(watcher.waitForEvents(2));
    // Had the write to "other" produced an event, events[1] would still be {n1} and this check
    // would fail.
    EXPECT_EQ(watcher.events[1], (QStringList{"n1", "n2"}));

    // Marking n1 read drops it from the query, so the third result holds only n2.
    blockingWait(db.doc("Notifications/n1").update({{"n_read", true}}));
    ASSERT_TRUE(watcher.waitForEvents(3));
    EXPECT_EQ(watcher.events[2], QStringList{"n2"});
    // Exactly three events: neither the unrelated write nor an unchanged result produced another
    // one.
    EXPECT_EQ(watcher.events.size(), 3);
    EXPECT_TRUE(watcher.errors.isEmpty());
}

TEST_F(CloudLiveQueryTest, ACancelledQueryGetsNothingMore) {
    Watcher cancelled, kept;
    auto subscription = unread.snapshots(cancelled.onResults(), cancelled.onError());
    const auto keptSubscription = unread.snapshots(kept.onResults(), kept.onError());
    ASSERT_TRUE(cancelled.waitForEvents(1));
    ASSERT_TRUE(kept.waitForEvents(1));

    // Cancelled after its first event, so the write below must reach only `kept`.
    subscription.cancel();
    write("Notifications/n1", {{"n_receiver_id", "me"}, {"n_read", false}});
    // Both watches are served by the same poll: once the kept one has its event, the other would have too.
    ASSERT_TRUE(kept.waitForEvents(2));
    EXPECT_EQ(cancelled.events.size(), 1);
}

TEST_F(CloudLiveQueryTest, ADocumentWatchFollowsOneDocumentIncludingItsRemoval) {
    QList<DocumentSnapshot> seen;
    const auto subscription =
        db.doc("Users/u1")
            .snapshots([&](const DocumentSnapshot &snapshot) { seen.append(snapshot); },
                       [](const engine::PlatformException &error) { ADD_FAILURE() << error.what(); });
    // A watch on a document that does not exist yet still delivers a snapshot at once, with
    // exists() false.
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 1; }));
    EXPECT_FALSE(seen[0].exists());

    write("Users/u1", {{"user_total_likes", qlonglong(1)}});
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].get("user_total_likes"), qlonglong(1));

    blockingWait(db.doc("Users/u1").remove());
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 3; }));
    // Removal arrives as a further snapshot whose exists() is false, not as an error or silence.
    EXPECT_FALSE(seen[2].exists());
}

TEST_F(CloudLiveQueryTest, AnInvalidLiveQueryReportsAnError) {
    Watcher watcher;
    // "Users/u1" is a document path, so used as a collection the query is invalid; the failure
    // comes through the error callback, not from the call.
    const auto subscription =
        db.collection("Users/u1").where("a", 1).snapshots(watcher.onResults(), watcher.onError());
    ASSERT_TRUE(spinUntil([&] { return !watcher.errors.isEmpty(); }));
    EXPECT_EQ(watcher.errors, QStringList{"invalid-argument"});
    EXPECT_TRUE(watcher.events.isEmpty());
}

TEST_F(CloudLiveQueryTest, AWriteFromAnotherProcessReachesTheLiveQuery) {
    Watcher watcher;
    const auto subscription = db.collection("Peers").snapshots(watcher.onResults(), watcher.onError());
    ASSERT_TRUE(watcher.waitForEvents(1));
    // Peers holds nothing yet, so the first result is an empty list.
    EXPECT_TRUE(watcher.events[0].isEmpty());

    QProcess peer;
    // Arguments follow cloud_peer's usage: this test's cloud folder, collection Peers, one
    // document, no pause.
    peer.start(CLOUD_PEER, {cloudDir_.path(), "Peers", "1", "0"});
    ASSERT_TRUE(peer.waitForStarted());
    // The peer's stderr is printed if the event never comes, to show why.
    ASSERT_TRUE(watcher.waitForEvents(2)) << peer.readAllStandardError().toStdString();
    EXPECT_EQ(watcher.events[1].size(), 1);
    // The peer may already have ended while the events were awaited.
    peer.waitForFinished();
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0);
}

// A list that follows the steps: each event's steps take the previous list to the new result, and after
// the first event only what changed is listed.
struct ChangeFollower {
    // The follower's own copy of the result, rebuilt only from the change steps.
    QList<DocumentSnapshot> list;
    QList<QList<DocumentChange>> events;

    Query::ChangesCallback onChanges() {
        return [this](const QList<DocumentSnapshot> &results, const QList<DocumentChange> &changes) {
            // Steps apply in order to the list as the previous step left it, so indices refer to
            // that intermediate list: a modified entry is removed at oldIndex and reinserted at
            // newIndex, added only inserts, removed only removes.
            for (const DocumentChange &change : changes) {
                if (change.type != DocumentChange::Type::added) {
                    // ASSERT returns from the lambda on a bad index, before removeAt could go out
                    // of range.
                    ASSERT_LT(change.oldIndex, list.size());
                    EXPECT_EQ(list[change.oldIndex].path(), change.document.path());
                    list.removeAt(change.oldIndex);
                }
                if (change.type != DocumentChange::Type::removed) {
                    // newIndex may equal the size, which appends.
                    ASSERT_LE(change.newIndex, list.size());
                    list.insert(change.newIndex, change.document);
                }
            }
            // After all steps the rebuilt list must match the full result, ids and n values alike.
            EXPECT_EQ(ids(list), ids(results));
            events.append(changes);
        };
    }
    // Pairs each id with its n field, e.g. "m3=1", so a change in place that alters only n still
    // shows as a difference.
    static QStringList ids(const QList<DocumentSnapshot> &documents) {
        QStringList out;
        for (const DocumentSnapshot &document : documents)
            out.append(document.id() + QLatin1Char('=') + document.data().value("n").toString());
        return out;
    }
};

TEST_F(CloudLiveQueryTest, ALiveQueryDeliversTheStepsOfEachChange) {
    const Query newestFirst = db.collection("Chats/c/messages").orderBy("at", true).limit(4);
    for (int i = 0; i < 5; ++i)
        write(QStringLiteral("Chats/c/messages/m%1").arg(i), {{"at", qlonglong(i)}, {"n", qlonglong(0)}});
    ChangeFollower follower;
    Watcher errors;
    const auto subscription = newestFirst.snapshotChanges(follower.onChanges(), errors.onError());
    ASSERT_TRUE(spinUntil([&] { return follower.events.size() == 1; }));
    // Ordered by at, newest first, the limit keeps m4, m3, m2, m1, delivered as four added steps
    // into the empty list.
    EXPECT_EQ(follower.events[0].size(), 4);

    struct Step {
        const char *what;
        std::function<void()> write;
        qsizetype steps; // in the event it causes
    };
    // Traced from m4,m3,m2,m1: m9 enters first and pushes m1 out (added, removed); m3 changes n in
    // place (one modified); m4 with at 10 moves above m9 from index 1 to 0 (one modified);
    // removing m9 leaves a gap refilled by m1 (removed, added).
    const Step steps[] = {
        {"a newer message",
         [&] {
             write("Chats/c/messages/m9", {{"at", qlonglong(9)}, {"n", qlonglong(0)}});
         },
         2},
        {"a change in place",
         [&] {
             blockingWait(db.doc("Chats/c/messages/m3").update({{"n", qlonglong(1)}}));
         },
         1},
        {"a move inside",
         [&] {
             blockingWait(db.doc("Chats/c/messages/m4").update({{"at", qlonglong(10)}}));
         },
         1},
        {"a removal from the full list, refilled from beyond it",
         [&] { blockingWait(db.doc("Chats/c/messages/m9").remove()); }, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype before = follower.events.size();
        step.write();
        // Waits for exactly one more event; two events at once would miss the equality and time
        // out.
        ASSERT_TRUE(spinUntil([&] { return follower.events.size() == before + 1; }));
        EXPECT_EQ(follower.events.back().size(), step.steps);
        // Compares with a fresh one-shot read of the same query, checking the rebuilt list against
        // the store, not only against the event's own results.
        EXPECT_EQ(ChangeFollower::ids(follower.list), ChangeFollower::ids(blockingWait(newestFirst.get())));
    }
    EXPECT_TRUE(errors.errors.isEmpty());
}

} // namespace
