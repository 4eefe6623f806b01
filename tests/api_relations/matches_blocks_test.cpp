/*
 * Tests matches and blocks. A match is stored as a pair of documents, one under each member's
 * Connections entry, each with a timestamp that orders them. checkMatch answers through a
 * callback, while deleteMatch and getMatches are awaited tasks. A block is a one-way document with
 * a counter on the blocking member, and removeBlockedUsers filters a list of member snapshots
 * against the blocks.
 */
#include "app/api/blocked_users_api.h"
#include "app/api/matches_api.h"
#include "app/platform/document_database.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::blockingWait;
using vemora::testing::memberDocument;
using vemora::testing::RelationsTest;
using vemora::testing::spinUntil;

class MatchesTest : public RelationsTest {
protected:
    // Writes one side of a match only. Its timestamp is a fixed base plus `seconds`, so a larger
    // value is a newer match.
    static void putMatch(const QString &owner, const QString &other, qint64 seconds) {
        blockingWait(DocumentDatabase::instance()
                         .doc("Connections/" + owner + "/Matches/" + other)
                         .set({{"timestamp", QVariant::fromValue(Timestamp{1700000000 + seconds, 0})}}));
    }
    static void putAnnaLikes(qint64 likes) {
        QVariantMap anna = memberDocument("anna", "+66800000001");
        anna.insert("user_total_likes", qlonglong(likes));
        putMember(anna);
    }
};

// What checkMatch finds, and what it must answer and leave behind.
struct MatchCase {
    const char *name;
    bool matchedBefore;
    bool annaLikesMe;
    // An empty answer means the callback must never be called; true or false is the value it must
    // be called with.
    std::optional<bool> answer;
};

class CheckMatchTest : public MatchesTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(CheckMatchTest, AnswersAndWritesBothDocumentsOnlyForANewMatch) {
    const MatchCase &match = GetParam();
    if (match.matchedBefore)
        putMatch("me", "anna", 1);
    if (match.annaLikesMe)
        putAt("Likes", {{"liked_user_id", "me"}, {"liked_by_user_id", "anna"}}, 1);
    std::optional<bool> answer;
    MatchesApi().checkMatch([&](bool found) { answer = found; }, "anna");
    // Polls for both sides with a limit of 500, so cases where they must not appear do not wait
    // the default time. The result is compared with whether a new match is expected.
    const bool bothWritten = spinUntil(
        [&] {
            return documentExists("Connections/me/Matches/anna") &&
                   documentExists("Connections/anna/Matches/me");
        },
        500);
    settle();

    EXPECT_EQ(answer, match.answer);
    EXPECT_EQ(bothWritten, match.answer == true);
    if (match.answer == true) {
        const QList<DocumentSnapshot> mine = blockingWait(MatchesApi().getMatches());
        ASSERT_EQ(mine.size(), 1);
        EXPECT_EQ(mine.first().id(), "anna");
        EXPECT_TRUE(mine.first().data().value("timestamp").canConvert<Timestamp>());
    }
    // With neither an earlier match nor a like back, not even this member's side may be written.
    if (!match.matchedBefore && !match.annaLikesMe) {
        EXPECT_FALSE(documentExists("Connections/me/Matches/anna"));
    }
}

// An earlier match keeps the callback silent even though the like back is there. Without a like
// back the answer is false. With a like back and no earlier match the answer is true and both
// sides are written. AlreadyMatched seeds only this member's side, so bothWritten stays false for
// it.
INSTANTIATE_TEST_SUITE_P(Cases, CheckMatchTest,
                         ::testing::Values(MatchCase{"AlreadyMatched", true, true, std::nullopt},
                                           MatchCase{"NotLikedBack", false, false, false},
                                           MatchCase{"LikedBack", false, true, true}),
                         vemora::testing::caseName);

TEST_F(MatchesTest, UnmatchingLowersTheOtherMembersLikesOnlyWhileAMatchExists) {
    putMatch("me", "anna", 1);
    putMatch("anna", "me", 1);
    putAnnaLikes(3);

    // Both sides are removed and the other member's likes drop by one, from 3 to 2.
    blockingWait(MatchesApi().deleteMatch("anna"));
    EXPECT_FALSE(documentExists("Connections/me/Matches/anna"));
    EXPECT_FALSE(documentExists("Connections/anna/Matches/me"));
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 2));

    // A second unmatch finds no match and leaves the counter at 2.
    blockingWait(MatchesApi().deleteMatch("anna"));
    settle();
    EXPECT_EQ(counter("anna", "user_total_likes"), 2);
}

TEST_F(MatchesTest, HalfAMatchStillCountsOnceWhenUnmatched) {
    putMatch("anna", "me", 1);
    putAnnaLikes(3);
    // Only the other member's side exists; it is still removed, and the likes still drop once,
    // from 3 to 2.
    blockingWait(MatchesApi().deleteMatch("anna"));
    EXPECT_FALSE(documentExists("Connections/anna/Matches/me"));
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 2));
}

TEST_F(MatchesTest, MatchesComeNewestFirst) {
    putMatch("me", "anna", 1);
    putMatch("me", "ben", 2);
    // This match is between two other members and must not appear in this member's list.
    putMatch("anna", "ben", 3);
    const QList<DocumentSnapshot> mine = blockingWait(MatchesApi().getMatches());
    ASSERT_EQ(mine.size(), 2);
    // Newest first: the match at base plus 2 comes before the one at base plus 1.
    EXPECT_EQ(mine[0].id(), "ben");
    EXPECT_EQ(mine[1].id(), "anna");
}

class BlocksTest : public RelationsTest {};

TEST_F(BlocksTest, BlockingCountsOnceAndIsOneWay) {
    BlockedUsersApi blocks;
    EXPECT_TRUE(blockingWait(blocks.blockUser("anna")));
    EXPECT_EQ(log_.count("blockUser() -> success"), 1);
    ASSERT_TRUE(counterReaches("me", "user_total_blocked", 1));
    ASSERT_TRUE(spinUntil([&] { return documents("BlockedUsers").size() == 1; }));

    // A repeat block answers false, logs the already-blocked line and adds neither a document nor
    // a count.
    EXPECT_FALSE(blockingWait(blocks.blockUser("anna")));
    EXPECT_EQ(log_.count("blockUser() -> You already blocked this user"), 1);
    settle();
    EXPECT_EQ(documents("BlockedUsers").size(), 1);
    EXPECT_EQ(counter("me", "user_total_blocked"), 1);

    // The first argument is the blocker: this member blocked the other one, not the reverse.
    EXPECT_TRUE(blockingWait(blocks.isBlocked("me", "anna")));
    EXPECT_FALSE(blockingWait(blocks.isBlocked("anna", "me")));
}

TEST_F(BlocksTest, UnblockingRemovesTheBlockAndUncounts) {
    BlockedUsersApi blocks;
    blockingWait(blocks.blockUser("anna"));
    ASSERT_TRUE(counterReaches("me", "user_total_blocked", 1));
    ASSERT_TRUE(spinUntil([&] { return documents("BlockedUsers").size() == 1; }));

    blockingWait(blocks.deleteBlockedUser("anna"));
    EXPECT_EQ(log_.count("deleteblock() -> success"), 1);
    EXPECT_TRUE(documents("BlockedUsers").isEmpty());
    EXPECT_TRUE(counterReaches("me", "user_total_blocked", 0));

    // Unblocking again finds no document and logs that once.
    blockingWait(blocks.deleteBlockedUser("anna"));
    EXPECT_EQ(log_.count("deleteblock() -> doc does not exists"), 1);
}

TEST_F(BlocksTest, OnlyTheMembersOwnBlocksLeaveTheList) {
    putAt("BlockedUsers", {{"blocked_by_user_id", "me"}, {"blocked_user_id", "anna"}}, 1);
    putAt("BlockedUsers", {{"blocked_by_user_id", "ben"}, {"blocked_user_id", "me"}}, 2);
    putAt("BlockedUsers", {{"blocked_by_user_id", "me"}, {"blocked_user_id", "nobody-listed"}}, 3);
    QList<DocumentSnapshot> users;
    for (const char *id : {"anna", "ben", "me"})
        users.append(blockingWait(DocumentDatabase::instance().doc(QStringLiteral("Users/") + id).get()));

    // Only this member's own block of someone in the list removes that someone. The member it
    // blocked goes; the member who blocked it stays; the member itself stays; the block of an
    // unlisted id has no effect. The survivors keep their input order.
    const QList<DocumentSnapshot> left = blockingWait(BlockedUsersApi().removeBlockedUsers(users));
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].id(), "ben");
    EXPECT_EQ(left[1].id(), "me");
}

TEST_F(BlocksTest, AMemberDocumentWithoutItsIdFailsTheRemoval) {
    putAt("BlockedUsers", {{"blocked_by_user_id", "me"}, {"blocked_user_id", "anna"}}, 1);
    // This member document holds only a name. The removal throws MissingFieldError through the
    // awaited task when a snapshot lacks the id field.
    blockingWait(DocumentDatabase::instance().doc("Users/broken").set({{"user_fullname", "No Id"}}));
    const QList<DocumentSnapshot> users{blockingWait(DocumentDatabase::instance().doc("Users/broken").get())};
    EXPECT_THROW(blockingWait(BlockedUsersApi().removeBlockedUsers(users)), MissingFieldError);
}

} // namespace
