/*
 * Drives the dislike and visit data-access objects against the relations fixture and checks what
 * each call stores, counts, logs and sends. A dislike is a toggle that answers through a callback,
 * so a helper spins the event loop until the answer is set. A visit answers nothing, so its tests
 * poll the stored documents, the counters and the push peer, then call settle() before checking
 * that nothing more happened.
 */
#include "app/api/dislikes_api.h"
#include "app/api/visits_api.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using vemora::testing::RelationsTest;
using vemora::testing::spinUntil;

class DislikesTest : public RelationsTest {
protected:
    // The answer stays empty if the callback has not run when spinUntil gives up, so the caller's
    // comparison with true or false fails instead of hanging.
    static std::optional<bool> toggle(const QString &userId) {
        std::optional<bool> added;
        DislikesApi().dislikeUser(userId, [&](bool value) { added = value; });
        spinUntil([&] { return added.has_value(); });
        return added;
    }
};

TEST_F(DislikesTest, TheToggleAddsThenRemovesAndCountsOnTheMembersOwnDocument) {
    EXPECT_EQ(toggle("anna"), true);
    ASSERT_TRUE(counterReaches("me", "user_total_disliked", 1));
    const QList<DocumentSnapshot> stored = documents("Dislikes");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().data().value("disliked_user_id"), "anna");
    EXPECT_EQ(stored.first().data().value("disliked_by_user_id"), "me");
    EXPECT_EQ(log_.count("dislikeUser() -> success"), 1);

    // The second toggle on the same member is the removal. It answers false, logs the
    // already-disliked line and deletes in a later step, whose success line is polled for because
    // it can come after the answer.
    EXPECT_EQ(toggle("anna"), false);
    ASSERT_TRUE(counterReaches("me", "user_total_disliked", 0));
    EXPECT_TRUE(documents("Dislikes").isEmpty());
    EXPECT_EQ(log_.count("You already disliked the user"), 1);
    EXPECT_TRUE(spinUntil([&] { return log_.count("deleteDislike() -> success") == 1; }));
    // The counter is kept on the disliking member's document only; the disliked member's document
    // never gains the field.
    EXPECT_FALSE(storedMember("anna").contains("user_total_disliked"));
}

TEST_F(DislikesTest, RemovingAMissingDislikeChangesNothing) {
    // The stored dislike runs the other way, from the other member to this one, so there is no
    // dislike by this member to remove.
    putAt("Dislikes", {{"disliked_user_id", "me"}, {"disliked_by_user_id", "anna"}}, 1);
    DislikesApi().deleteDislikedUser("anna");
    ASSERT_TRUE(spinUntil([&] { return log_.count("deleteDislike() -> doc does not exists") == 1; }));
    settle();
    EXPECT_EQ(documents("Dislikes").size(), 1);
    EXPECT_FALSE(storedMember("me").contains("user_total_disliked"));
}

class VisitsTest : public RelationsTest {
protected:
    void visit(const QString &userId) const {
        VisitsApi(NotificationsApi(*push_)).visitUserProfile("Mia visited you", "token-" + userId, userId);
    }
};

TEST_F(VisitsTest, TheFirstVisitCountsAndNotifiesAndLaterOnesDoNot) {
    visit("anna");
    ASSERT_TRUE(counterReaches("anna", "user_total_visits", 1));
    ASSERT_TRUE(spinUntil([&] { return peer_.requests().size() == 1; }));
    EXPECT_TRUE(spinUntil([&] { return documents("Notifications").size() == 1; }));
    const QList<DocumentSnapshot> stored = documents("Visits");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().data().value("visited_user_id"), "anna");
    EXPECT_EQ(stored.first().data().value("visited_by_user_id"), "me");
    EXPECT_EQ(documents("Notifications").first().data().value("n_type"), "visit");
    EXPECT_EQ(log_.count("visitUserProfile() -> success"), 1);

    visit("anna");
    ASSERT_TRUE(spinUntil([&] { return log_.count("You already visited the user") == 1; }));
    settle();
    EXPECT_EQ(documents("Visits").size(), 1);
    EXPECT_EQ(counter("anna", "user_total_visits"), 1);
    EXPECT_EQ(documents("Notifications").size(), 1);
    EXPECT_EQ(peer_.requests().size(), 1);
}

TEST_F(VisitsTest, VisitingOneselfRecordsNothing) {
    visit("me");
    settle();
    EXPECT_TRUE(documents("Visits").isEmpty());
    EXPECT_TRUE(documents("Notifications").isEmpty());
    // Neither the success line nor the already-visited line is written, so a self-visit ends
    // without reaching either outcome.
    EXPECT_TRUE(log_.startingWith("visitUserProfile()").isEmpty());
    EXPECT_TRUE(log_.startingWith("You already").isEmpty());
}

} // namespace
