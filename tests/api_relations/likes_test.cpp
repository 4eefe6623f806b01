/*
 * Checks the like toggle of LikesApi: what it stores and counts, and when a pause driven by a
 * ManualClock lets it send a push. Each LikesApi is built over the fixture's push endpoint and the
 * test's clock. That clock moves only when a test advances it, so the pause can be tested at exact
 * offsets.
 */
#include "app/api/likes_api.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/toolkit/manual_clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using vemora::testing::ManualClock;
using vemora::testing::RelationsTest;
using vemora::testing::spinUntil;

class LikesTest : public RelationsTest {
protected:
    // Toggles through `likes` and waits for the answer.
    static std::optional<bool> toggle(LikesApi &likes, const QString &userId) {
        std::optional<bool> added;
        likes.updateLikeUser(
            userId, "Mia liked you", [&](bool value) { added = value; }, "token-" + userId);
        spinUntil([&] { return added.has_value(); });
        return added;
    }

    // Counts only the stored likes whose liked member is userId, whoever gave them.
    static qsizetype likesOf(const QString &userId) {
        qsizetype count = 0;
        for (const DocumentSnapshot &like : documents("Likes"))
            count += like.data().value("liked_user_id") == userId ? 1 : 0;
        return count;
    }

    ManualClock clock_;
};

TEST_F(LikesTest, LikeUnlikeAndLikeAgainWithinTheMinuteNotifiesOnce) {
    LikesApi likes(NotificationsApi(*push_), clock_);

    EXPECT_EQ(toggle(likes, "anna"), true);
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 1));
    ASSERT_TRUE(spinUntil([&] { return peer_.requests().size() == 1; }));
    const QList<DocumentSnapshot> first = documents("Likes");
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().data().value("liked_by_user_id"), "me");
    // The document id is generated and twenty characters long; the later like must get a fresh one
    // rather than reuse it.
    EXPECT_EQ(first.first().id().size(), 20);
    EXPECT_TRUE(first.first().data().value("timestamp").canConvert<Timestamp>());

    EXPECT_EQ(toggle(likes, "anna"), false);
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 0));
    EXPECT_TRUE(documents("Likes").isEmpty());

    // At 59 s the first like's pause is still running, so this like is stored and counted but
    // sends no push and writes no notice. The single notice and request checked below both come
    // from the first like.
    clock_.advance(59s);
    EXPECT_EQ(toggle(likes, "anna"), true);
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 1));
    settle();
    const QList<DocumentSnapshot> again = documents("Likes");
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(again.first().id(), first.first().id());

    const QList<DocumentSnapshot> notices = documents("Notifications");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().data().value("n_type"), "like");
    EXPECT_EQ(notices.first().data().value("n_receiver_id"), "anna");
    EXPECT_EQ(peer_.requests().size(), 1);
    // There is one unlike line for the one removal, and a success line for each of the two likes,
    // including the second, which sent nothing.
    EXPECT_EQ(log_.count("unlike the user"), 1);
    EXPECT_EQ(log_.count("updateLikeUser() -> success"), 2);
}

TEST_F(LikesTest, TheNextLikeNotifiesOnceTheMinuteAfterThePushHasPassed) {
    LikesApi likes(NotificationsApi(*push_), clock_);
    toggle(likes, "anna");
    ASSERT_TRUE(spinUntil([&] { return peer_.requests().size() == 1; }));
    // Let the pause start once the push has been answered.
    settle();

    // Together with the 59 s case, this pins the edge: a full 60 s after the pause started, the
    // next like notifies again.
    clock_.advance(60s);
    EXPECT_EQ(toggle(likes, "ben"), true);
    ASSERT_TRUE(spinUntil([&] { return peer_.requests().size() == 2; }));
    EXPECT_TRUE(spinUntil([&] { return documents("Notifications").size() == 2; }));
}

// Neither pause holds back the other: two objects sharing one clock each send their first push
// without the clock moving.
TEST_F(LikesTest, EachScreensObjectHasItsOwnPause) {
    LikesApi first(NotificationsApi(*push_), clock_);
    LikesApi second(NotificationsApi(*push_), clock_);
    toggle(first, "anna");
    toggle(second, "ben");
    EXPECT_TRUE(spinUntil([&] { return peer_.requests().size() == 2; }));
    EXPECT_TRUE(spinUntil([&] { return documents("Notifications").size() == 2; }));
}

TEST_F(LikesTest, TwoLikesOfOnePairAreRemovedOneToggleAtATime) {
    // Two likes of the same pair and a counter of 2 are seeded by hand. Each toggle finds a like,
    // so it answers false and removes one like and one count per call: 2, then 1, then 0.
    putAt("Likes", {{"liked_user_id", "anna"}, {"liked_by_user_id", "me"}}, 1);
    putAt("Likes", {{"liked_user_id", "anna"}, {"liked_by_user_id", "me"}}, 2);
    putMember([] {
        QVariantMap anna = vemora::testing::memberDocument("anna", "+66800000001");
        anna.insert("user_total_likes", qlonglong(2));
        return anna;
    }());
    LikesApi likes(NotificationsApi(*push_), clock_);

    EXPECT_EQ(toggle(likes, "anna"), false);
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 1));
    EXPECT_EQ(likesOf("anna"), 1);
    EXPECT_EQ(toggle(likes, "anna"), false);
    ASSERT_TRUE(counterReaches("anna", "user_total_likes", 0));
    EXPECT_EQ(likesOf("anna"), 0);
}

TEST_F(LikesTest, DeleteLikeRemovesTheMembersLikeWithoutCounting) {
    putAt("Likes", {{"liked_user_id", "anna"}, {"liked_by_user_id", "me"}}, 1);
    putAt("Likes", {{"liked_user_id", "anna"}, {"liked_by_user_id", "ben"}}, 2);
    LikesApi likes(NotificationsApi(*push_), clock_);

    // Removes only the like this member gave, leaving the other member's like of the same person.
    // No counter is touched, so the liked member's stored document still lacks the field.
    likes.deleteLike("anna");
    ASSERT_TRUE(spinUntil([&] { return documents("Likes").size() == 1; }));
    EXPECT_EQ(documents("Likes").first().data().value("liked_by_user_id"), "ben");
    settle();
    EXPECT_FALSE(storedMember("anna").contains("user_total_likes"));
}

} // namespace
