// Reads answered from the reader threads: what they see after a write, how they fail, and the closing of
// the backend while one is under way.

#include "app/platform/document_database.h"
#include "backend/document_path.h"
#include "backend/store_error.h"
#include "engine/binary_messenger.h"
#include "host/services/cloud_backend.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/table_cases.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::blockingWait;
using vemora::testing::CloudTest;
using vemora::testing::optionsFor;
namespace be = vemora::backend;

// A write of round `round`, and whether a read asked after it returned sees it.
struct ReadAfterWrite {
    const char *name;
    // Performs round `round`'s write; the round number is what the matching check looks for.
    std::function<QCoro::Task<>(int round)> write;
    // Asked only after write's task has finished; true when the read reflects that round's write.
    std::function<QCoro::Task<bool>(int round)> sees;
};

DocumentDatabase &db() {
    return DocumentDatabase::instance();
}

QCoro::Task<bool> countIs(QString collection, qint64 expected) {
    QCoro::Task<qint64> counting = db().collection(collection).count();
    const qint64 count = co_await std::move(counting);
    co_return count == expected;
}

// Awaits a task and drops its value, so reads of different result types fit the one Task<>
// signature of the failure table.
template <typename T> QCoro::Task<> discarded(QCoro::Task<T> task) {
    co_await std::move(task);
}

QCoro::Task<> setCounter(int round) {
    return db().doc("Counters/c").set({{"n", round}});
}

QCoro::Task<bool> getSeesCounter(int round) {
    QCoro::Task<DocumentSnapshot> reading = db().doc("Counters/c").get();
    const DocumentSnapshot snapshot = co_await std::move(reading);
    // True only for this round's value; a reader with an older view would still see round - 1.
    co_return snapshot.data().value("n") == round;
}

QCoro::Task<> updateCounter(int round) {
    return db().doc("Counters/c").update({{"n", round}});
}

QCoro::Task<bool> querySeesCounter(int round) {
    QCoro::Task<QList<DocumentSnapshot>> reading = db().collection("Counters").where("n", round).get();
    const QList<DocumentSnapshot> found = co_await std::move(reading);
    // Exactly one document has n equal to the round only if the update was seen; before it, n held
    // round - 1.
    co_return found.size() == 1;
}

// The round is ignored: each round adds one document, so after round r the collection holds r,
// which countSeesEveryAdded checks.
QCoro::Task<> addOne(int) {
    const QVariantMap data{{"a", 1}};
    QCoro::Task<DocumentReference> adding = db().collection("Added").add(data);
    co_await std::move(adding);
}

QCoro::Task<bool> countSeesEveryAdded(int round) {
    return countIs("Added", round);
}

// Each round writes and deletes its own document Gone/<round>; a reader that missed the delete
// would count 1.
QCoro::Task<> addAndDeleteOne(int round) {
    const QString path = QString::fromLatin1("Gone/%1").arg(round);
    const QVariantMap data{{"a", 1}};
    QCoro::Task<> writing = db().doc(path).set(data);
    co_await std::move(writing);
    QCoro::Task<> removing = db().doc(path).remove();
    co_await std::move(removing);
}

QCoro::Task<bool> countSeesNoneLeft(int) {
    return countIs("Gone", 0);
}

const ReadAfterWrite kReadsAfterWrites[] = {
    {"setThenGet", setCounter, getSeesCounter},
    {"updateThenQuery", updateCounter, querySeesCounter},
    {"addThenCount", addOne, countSeesEveryAdded},
    {"deleteThenCount", addAndDeleteOne, countSeesNoneLeft},
};

class CloudReadAfterWriteTest : public CloudTest, public ::testing::WithParamInterface<ReadAfterWrite> {};

TEST_P(CloudReadAfterWriteTest, AReadAskedAfterAWriteReturnedSeesIt) {
    // Creates the counter at 0 so update has a document to change, and round 1's check differs
    // from what was stored.
    blockingWait(db().doc("Counters/c").set({{"n", 0}}));
    // Several rounds, so that a reader that kept an older view of the database would be caught.
    for (int round = 1; round <= 10; ++round) {
        blockingWait(GetParam().write(round));
        EXPECT_TRUE(blockingWait(GetParam().sees(round))) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, CloudReadAfterWriteTest, ::testing::ValuesIn(kReadsAfterWrites),
                         vemora::testing::caseName);

class CloudReadsTest : public CloudTest {};

TEST_F(CloudReadsTest, AFailedReadAnswersWithTheBackendsOwnCodeAndMessage) {
    const struct {
        const char *path;
        std::function<void()> parse;
        std::function<QCoro::Task<>()> read;
    } cases[] = {
        {"Users//u1", [] { be::DocumentPath::parse("Users//u1"); },
         [] { return discarded(db().doc("Users//u1").get()); }},
        {"Users", [] { be::DocumentPath::parse("Users"); },
         [] { return discarded(db().doc("Users").get()); }},
        {"Users/u1", [] { be::CollectionPath::parse("Users/u1"); },
         [] { return discarded(db().collection("Users/u1").count()); }},
        {"Users/u1/", [] { be::CollectionPath::parse("Users/u1/"); },
         [] { return discarded(db().collection("Users/u1/").get()); }},
    };
    // Each case parses the bad path directly to learn the backend's own error, then expects the
    // read through the client to fail with that same code and message.
    for (const auto &c : cases) {
        QString expectedCode;
        QString expectedMessage;
        try {
            c.parse();
        } catch (const be::StoreError &error) {
            expectedCode = QString::fromLatin1(error.codeName());
            expectedMessage = QString::fromStdString(error.what());
        }
        // A path that parsed without error would leave both expectations empty and prove nothing,
        // so the case stops here.
        ASSERT_FALSE(expectedCode.isEmpty()) << c.path;
        try {
            blockingWait(c.read());
            // Reaching this line means the read succeeded, which no case allows.
            ADD_FAILURE() << c.path << " was read";
        } catch (const engine::PlatformException &error) {
            EXPECT_EQ(error.code(), expectedCode) << c.path;
            EXPECT_EQ(error.message(), expectedMessage) << c.path;
        }
    }
}

// More reads than threads, all asked before any answers: each is answered, with its own document, however
// the threads share them out and however their answers are gathered on the way back.
TEST_F(CloudReadsTest, ReadsAskedAllAtOnceAreEachAnsweredWithTheirOwnDocument) {
    constexpr int kReads = 40;
    for (int i = 0; i < kReads; ++i)
        blockingWait(db().doc(QString::fromLatin1("Many/d%1").arg(i)).set({{"n", i}}));
    // All 40 gets start before the first co_await, so every request is outstanding together;
    // awaiting them in order then checks that each answer went to its own request.
    const auto readAll = []() -> QCoro::Task<QList<int>> {
        std::vector<QCoro::Task<DocumentSnapshot>> reads;
        for (int i = 0; i < kReads; ++i)
            reads.push_back(db().doc(QString::fromLatin1("Many/d%1").arg(i)).get());
        QList<int> seen;
        for (QCoro::Task<DocumentSnapshot> &read : reads) {
            const DocumentSnapshot snapshot = co_await std::move(read);
            seen.append(snapshot.data().value("n").toInt());
        }
        co_return seen;
    };
    QList<int> expected;
    for (int i = 0; i < kReads; ++i)
        expected.append(i);
    EXPECT_EQ(blockingWait(readAll()), expected);
}

TEST_F(CloudReadsTest, AReadUnderWayWhenTheBackendClosesNeverAnswersAndTheNextStartReadsAfresh) {
    blockingWait(db().doc("Users/u1").set({{"a", 1}}));
    // Created but not awaited, so the read stays pending.
    QCoro::Task<DocumentSnapshot> reading = db().doc("Users/u1").get();
    // Only the call's own turn: the service hands the read to a reader thread, whose answer is not taken.
    QCoreApplication::sendPostedEvents(&engine::BinaryMessenger::instance(), QEvent::MetaCall);

    // Closes the backend while the read is still with a reader thread.
    CloudBackend::instance().close();
    // The readers have ended: whatever they could have answered is posted by now.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The pending read is neither answered nor failed.
    EXPECT_FALSE(reading.isReady());

    // Starting again on the same folder must give working readers that see data written before the
    // close; the stored 1 reads back as a qlonglong.
    blockingWait(CloudApp::initializeApp(optionsFor(cloudDir_.path())));
    EXPECT_EQ(blockingWait(db().doc("Users/u1").get()).data(), (QVariantMap{{"a", qlonglong(1)}}));
}

} // namespace
