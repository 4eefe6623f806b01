/*
 * Checks that work started by each data-access object still finishes after the object is gone.
 * Each table entry names an API class and gives a start and a finished predicate. The start builds
 * the object through startThenClose with the given constructor arguments, runs one call on it and
 * hands back the orphaned work. The finished predicate reads stored state and log lines. One
 * parameterised test awaits the work and then polls the predicate.
 */
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/matches_api.h"
#include "app/api/notifications_api.h"
#include "app/api/points_api.h"
#include "app/api/visits_api.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/closing_owner.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

using namespace vemora::testing;

// Declared ahead because the Call alias and the fixture's own parameter type both name the fixture
// before its body.
class OutlivedOwnerTest;

using Call = OutlivedCall<OutlivedOwnerTest>;

class OutlivedOwnerTest : public RelationsTest, public ::testing::WithParamInterface<Call> {
public:
    using RelationsTest::counter;
    using RelationsTest::documentExists;
    using RelationsTest::documents;
    using RelationsTest::putAt;

    // Each call builds a fresh NotificationsApi over the fixture's push endpoint.
    NotificationsApi notifications() const { return NotificationsApi(*push_); }
    ManualClock &clock() { return clock_; }
    qsizetype logged(const QString &line) const { return log_.count(line); }

private:
    ManualClock clock_;
};

const Call kOutlivedCalls[] = {
    {"LikesApi",
     [](OutlivedOwnerTest &t) {
         return startThenClose<LikesApi>(
             [](LikesApi &likes) {
                 likes.updateLikeUser(
                     "anna", "Mia liked you", [](bool) {}, "token-anna");
             },
             t.notifications(), t.clock());
     },
     [](OutlivedOwnerTest &t) {
         return t.counter("anna", "user_total_likes") == 1 &&
                t.logged("sendPushNotification() -> success") == 1;
     }},
    {"DislikesApi",
     [](OutlivedOwnerTest &) {
         return startThenClose<DislikesApi>(
             [](DislikesApi &dislikes) { dislikes.dislikeUser("anna", [](bool) {}); });
     },
     [](OutlivedOwnerTest &t) { return t.counter("me", "user_total_disliked") == 1; }},
    {"VisitsApi",
     [](OutlivedOwnerTest &t) {
         return startThenClose<VisitsApi>(
             [](VisitsApi &visits) { visits.visitUserProfile("Mia visited you", "token-anna", "anna"); },
             t.notifications());
     },
     [](OutlivedOwnerTest &t) {
         return t.counter("anna", "user_total_visits") == 1 &&
                t.logged("sendPushNotification() -> success") == 1;
     }},
    {"MatchesApi",
     [](OutlivedOwnerTest &t) {
         // A like back from the other member is stored first, so the started checkMatch has a
         // match to write.
         t.putAt("Likes", {{"liked_user_id", "me"}, {"liked_by_user_id", "anna"}}, 1);
         return startThenClose<MatchesApi>(
             [](MatchesApi &matches) { matches.checkMatch([](bool) {}, "anna"); });
     },
     [](OutlivedOwnerTest &t) {
         return t.documentExists("Connections/me/Matches/anna") &&
                t.documentExists("Connections/anna/Matches/me");
     }},
    {"BlockedUsersApi",
     [](OutlivedOwnerTest &) {
         // Actions whose call returns a task hand it back; the callback-based actions return
         // nothing.
         return startThenClose<BlockedUsersApi>(
             [](BlockedUsersApi &blocks) { return blocks.blockUser("anna"); });
     },
     [](OutlivedOwnerTest &t) {
         return t.counter("me", "user_total_blocked") == 1 && t.documents("BlockedUsers").size() == 1;
     }},
    {"NotificationsApi",
     [](OutlivedOwnerTest &t) {
         return startThenClose<NotificationsApi>(
             [](NotificationsApi &notices) {
                 return notices.sendPushNotification("Mia liked you", "me", "like", "token-anna");
             },
             t.notifications());
     },
     [](OutlivedOwnerTest &t) { return t.logged("sendPushNotification() -> success") == 1; }},
    {"PointsApi",
     [](OutlivedOwnerTest &t) {
         // One points document is stored first so that deletePoints has something to remove.
         t.putAt("Referrals/me/points", {{"point_amount", qlonglong(5)}}, 1);
         return startThenClose<PointsApi>([](PointsApi &points) { return points.deletePoints(); });
     },
     [](OutlivedOwnerTest &t) { return t.documents("Referrals/me/points").isEmpty(); }},
};

TEST_P(OutlivedOwnerTest, TheWorkFinishesAfterItsOwnerHasGone) {
    OrphanedCall call = GetParam().start(*this);
    // The orphaned work is awaited first; the predicate is then polled, since the counters and
    // pushes it reads can land on later turns.
    blockingWait(std::move(call.work));
    EXPECT_TRUE(spinUntil([&] { return GetParam().finished(*this); }));
    settle();
}

INSTANTIATE_TEST_SUITE_P(DataAccess, OutlivedOwnerTest, ::testing::ValuesIn(kOutlivedCalls),
                         vemora::testing::caseName);

} // namespace
