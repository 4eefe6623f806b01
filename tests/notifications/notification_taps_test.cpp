/*
 * Checks what tapping a notice row does. The tap first marks the notice read in the store, then by
 * the notice's type opens the sender's profile, opens an information dialog with the message, or
 * opens nothing. Further tests cover the tapped row changing in place, a like whose sender's
 * document is gone, and a read mark the database refuses. They also cover answers held back until
 * after the list was replaced, which must then open nothing.
 */
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "app/widgets/custom_badge.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/notifications/notifications_fixture.h"
#include "tests/support/table_cases.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

enum class Opens { profile, information, nothing };

struct TapCase {
    const char *name;
    Notice notice;
    Opens opens;
};

class NotificationTapTest : public NotificationsTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(NotificationTapTest, MarksTheNoticeReadThenOpensWhatItPointsTo) {
    putNotice(GetParam().notice);
    openList();
    NotificationTile *row = rowOf("n1");
    ASSERT_NE(row, nullptr);
    tap(row);

    // Every type, even one that opens nothing, marks the notice read first.
    ASSERT_TRUE(spinUntil([] { return isRead("n1"); }));
    switch (GetParam().opens) {
    case Opens::profile:
        ASSERT_NE(waitForTop<ProfileScreen>(), nullptr);
        EXPECT_EQ(waitForTop<ProfileScreen>()->state().user().userId, GetParam().notice.senderId);
        break;
    case Opens::information:
        // The information dialog is pushed over the list, making two pages.
        ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
        EXPECT_TRUE(visibleTexts(top()).contains(GetParam().notice.message));
        EXPECT_TRUE(visibleTexts(top()).contains("Information"));
        break;
    case Opens::nothing:
        // Gives any wrongly pushed page 300 ms to appear; the spin's result is ignored, and the
        // depth is checked after it.
        spinUntil([] { return navigator().depth() > 1; }, 300);
        EXPECT_EQ(navigator().depth(), 1);
        EXPECT_EQ(top(), screen_);
        break;
    }
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Types, NotificationTapTest,
    ::testing::Values(TapCase{"LikeOpensTheSendersProfile",
                              {"n1", "like", "anna", "Anna Lee", "Anna liked you"},
                              Opens::profile},
                      TapCase{"VisitOpensTheSendersProfile",
                              {"n1", "visit", "ben", "Ben Park", "Ben visited you"},
                              Opens::profile},
                      TapCase{"AlertShowsItsMessage",
                              {"n1", "alert", "", "Vemora", "Maintenance tonight at ten"},
                              Opens::information},
                      TapCase{"MessageOpensNothing", {"n1", "message", "anna", "Anna", "Hi"}, Opens::nothing},
                      TapCase{
                          "UnknownTypeOpensNothing", {"n1", "gift", "anna", "Anna", "Hi"}, Opens::nothing}),
    vemora::testing::caseName);

TEST_F(NotificationsTest, TheTappedRowLosesItsTintAndBadgeInPlace) {
    putNotice({"n1", "message", "anna", "Anna", "Hi"});
    putNotice({"n2", "like", "ben", "Ben", "Ben liked you", false, 9});
    openList();
    QPointer<NotificationTile> row = rowOf("n1");
    QPointer<NotificationTile> other = rowOf("n2");
    ASSERT_TRUE(row && other);
    tap(row);

    // Also requires the row to outlive the read, since the QPointer would turn null if it were
    // rebuilt.
    ASSERT_TRUE(spinUntil([&] { return row && !row->entry().unread; }));
    EXPECT_FALSE(row->findChild<CustomBadge *>()->isVisible());
    // Only that row changed: the other is the same row, still unread.
    ASSERT_TRUE(other);
    // Reading one notice leaves the other row alive and still unread.
    EXPECT_TRUE(other->entry().unread);
}

TEST_F(NotificationsTest, ALikeFromASenderWhoseDocumentIsGoneOpensNothingAndIsReported) {
    // ghost has no Users document, so the profile read that follows the tap finds no data.
    putNotice({"n1", "like", "ghost", "Gone Member", "Gone liked you"});
    openList();
    tap(rowOf("n1"));

    ASSERT_TRUE(spinUntil([this] { return !uncaughtErrors_.isEmpty(); }));
    // The missing document is reported under the sender's id.
    EXPECT_TRUE(uncaughtErrors_.first().contains("User document ghost has no data"))
        << uncaughtErrors_.first().toStdString();
    // The read mark still lands, because it comes before the profile read that fails.
    EXPECT_TRUE(isRead("n1"));
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(NotificationsTest, AFailedReadMarkStopsTheTap) {
    // Updates on notices are refused, so the read mark fails.
    refuseNoticeCalls(cloud::method::kUpdate);
    putNotice({"n1", "like", "anna", "Anna", "Anna liked you"});
    openList();
    tap(rowOf("n1"));

    ASSERT_TRUE(spinUntil([this] { return !uncaughtErrors_.isEmpty(); }));
    // The failed mark leaves n_read false, and the tap goes no further.
    EXPECT_FALSE(isRead("n1"));
    spinUntil([] { return navigator().depth() > 1; }, 300);
    EXPECT_EQ(navigator().depth(), 1);
}

// A tap awaits the notice's read mark, then the sender's profile; either may answer after the member left.
struct HeldTapCase {
    const char *name;
    const char *method;
    const char *pathEnd; // of the held call's document
};

class LateTapAnswerTest : public NotificationsTest, public ::testing::WithParamInterface<HeldTapCase> {};

TEST_P(LateTapAnswerTest, AnAnswerThatArrivesAfterTheListClosedOpensNothing) {
    auto held = std::make_shared<HeldCalls>();
    const QString method = QString::fromLatin1(GetParam().method);
    const QString pathEnd = QString::fromLatin1(GetParam().pathEnd);
    // Holds calls of the case's method whose path ends with the case's pathEnd: either the read
    // mark on n1 or the profile read of anna.
    holdCalls(
        channels::kDocumentDatabase,
        [method, pathEnd](const engine::MethodCall &call) {
            return call.method == method &&
                   call.arguments.toMap().value(cloud::key::kPath).toString().endsWith(pathEnd);
        },
        held);
    putNotice({"n1", "like", "anna", "Anna", "Anna liked you"});
    openList();
    tap(rowOf("n1"));
    // Waits until the tap's call is actually held.
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));

    auto *elsewhere = new QLabel("Elsewhere");
    // Swaps a plain label in above the first page. Flushing deferred deletes then destroys the
    // list, which the null QPointer confirms.
    navigator().popToFirstAndReplace(elsewhere);
    QPointer<NotificationsScreen> list = screen_;
    ASSERT_TRUE(spinUntil([&] { return top() == elsewhere; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(list);
    // The held call is released only once the list is gone; no profile may open over the label,
    // and no error may be recorded.
    held->release();
    spinUntil([] { return topIsA<ProfileScreen>(); }, 300);
    EXPECT_EQ(top(), elsewhere);
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, LateTapAnswerTest,
                         ::testing::Values(HeldTapCase{"ProfileRead", cloud::method::kGet, "Users/anna"},
                                           HeldTapCase{"ReadMark", cloud::method::kUpdate, "/n1"}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
