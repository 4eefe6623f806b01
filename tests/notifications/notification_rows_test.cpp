/*
 * Tests how each notice row looks and how the list keeps its rows in step with the store. Rows are
 * checked through their visible texts, a New badge, and pixels grabbed from the widget: a tinted
 * corner for unread notices and a divider line along the top. Other tests move a manual clock to
 * watch relative times advance, and store or update notices while the list is open. They also hold
 * or release the Users query, so the avatar can be seen going from its placeholder to a photo or
 * to the primary colour.
 */
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/notifications/notification_avatar.h"
#include "app/screens/notifications/notifications_state.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/no_data.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/notifications/notifications_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <QJsonDocument>
#include <QLabel>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

NotificationAvatar *avatarOf(NotificationTile *row) {
    return row->findChild<NotificationAvatar *>();
}

bool hasNewBadge(NotificationTile *row) {
    auto *badge = row->findChild<CustomBadge *>();
    // The badge counts only when it exists, is visible and reads New.
    return badge && badge->isVisible() && visibleTexts(badge).contains("New");
}

// Whether the row is drawn over the primary colour's faint tint.
bool isTinted(NotificationTile *row) {
    // Samples a pixel two in from the bottom-right corner. The row is tinted when that pixel
    // differs from the window colour and its blue exceeds its red.
    const QImage drawn = row->grab().toImage();
    const QColor corner = drawn.pixelColor(drawn.width() - 2, drawn.height() - 2);
    return corner != row->palette().color(QPalette::Window) && corner.blue() > corner.red();
}

struct RowCase {
    const char *name;
    Notice notice;
    QStringList shownTexts;
};

class NotificationRowTest : public NotificationsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(NotificationRowTest, ShowsTitleNoticeAndTimeWithTheUnreadMarks) {
    putNotice(GetParam().notice);
    openList();
    NotificationTile *row = rowOf(GetParam().notice.id);
    ASSERT_NE(row, nullptr);
    for (const QString &text : GetParam().shownTexts)
        EXPECT_TRUE(visibleTexts(row).contains(text))
            << text.toStdString() << " in " << visibleTexts(row).join("|").toStdString();
    // Both the badge and the tint must follow the notice's read flag, in either direction.
    EXPECT_EQ(hasNewBadge(row), !GetParam().notice.read);
    EXPECT_EQ(isTinted(row), !GetParam().notice.read);
}

// The second line is the message and a relative time: 180 minutes reads 3 hours ago, 60*24*2
// minutes reads 2 days ago, and 0 reads just now. Likes, visits and messages show the sender's
// first word, and an alert shows the whole name.
INSTANTIATE_TEST_SUITE_P(
    Types, NotificationRowTest,
    ::testing::Values(RowCase{"LikeShowsTheFirstWordOfTheName",
                              {"n1", "like", "anna", "Anna Maria Lee", "Anna liked you", false, 5},
                              {"Anna", "Anna liked you\n5 minutes ago"}},
                      RowCase{"VisitReadHasNoBadgeNorTint",
                              {"n1", "visit", "ben", "Ben Park", "Ben visited you", true, 180},
                              {"Ben", "Ben visited you\n3 hours ago"}},
                      RowCase{"MessageShowsTheFirstWordOfTheName",
                              {"n1", "message", "anna", "Anna Maria", "Hello there", false, 0},
                              {"Anna", "Hello there\njust now"}},
                      RowCase{"AlertShowsTheWholeName",
                              {"n1", "alert", "", "Vemora Team News", "We have news", false, 60 * 24 * 2},
                              {"Vemora Team News", "We have news\n2 days ago"}}),
    vemora::testing::caseName);

TEST_F(NotificationsTest, ANoticesTimeMovesOnWhileTheListIsShown) {
    // Half a minute before the notice is stamped: the shown time moves at each minute's tick.
    ManualClock clock(QDateTime::currentDateTime().addSecs(-30));
    const RelativeTimesOn times(clock);
    putNotice({"n1", "like", "anna", "Anna Lee", "Anna liked you", false, 0});
    openList();
    NotificationTile *row = rowOf("n1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(visibleTexts(row).contains("Anna liked you\njust now"));
    // There is no spin after advancing: the row must already show the new time when it is checked.
    clock.advance(std::chrono::minutes(11));
    EXPECT_TRUE(visibleTexts(row).contains("Anna liked you\n10 minutes ago"))
        << visibleTexts(row).join("|").toStdString();
}

TEST_F(NotificationsTest, RowsComeNewestFirstAndANewNoticeArrivesOnTop) {
    putNotice({"old", "like", "anna", "Anna", "first", false, 30});
    putNotice({"newer", "visit", "ben", "Ben", "second", false, 10});
    // Addressed to ben, so it never becomes a row of me's list; two rows are expected, not three.
    putNotice({"someone_elses", "like", "anna", "Anna", "not mine", false, 1}, "ben");
    openList();
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 2; }));
    EXPECT_EQ(rows().at(0)->entry().id, "newer");
    EXPECT_EQ(rows().at(1)->entry().id, "old");

    putNotice({"newest", "message", "ben", "Ben", "third", false, 0});
    // A notice stored while the list is open must arrive as the new top row.
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 3 && rows().at(0)->entry().id == "newest"; }));
}

TEST_F(NotificationsTest, ANoticeReadInPlaceKeepsItsRowAndANewOneOnTopTakesTheDivider) {
    putNotice({"old", "like", "anna", "Anna", "first", false, 30});
    putNotice({"newer", "visit", "ben", "Ben", "second", false, 10});
    openList();
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 2; }));
    // QPointers tell a row updated in place apart from one destroyed and rebuilt.
    const QPointer<NotificationTile> newer = rows().at(0);
    const QPointer<NotificationTile> old = rows().at(1);

    // Marks old read in the store itself, without tapping its row.
    blockingWait(DocumentDatabase::instance().doc("Notifications/old").update({{"n_read", true}}));
    ASSERT_TRUE(spinUntil([&] { return !old.isNull() && !old->entry().unread; }));
    // The same two widgets are still there in the same order, so the read changed old's row in
    // place.
    EXPECT_EQ(rows(), (QList<NotificationTile *>{newer, old}));

    putNotice({"newest", "message", "ben", "Ben", "third", false, 0});
    ASSERT_TRUE(spinUntil([&] { return rows().size() == 3 && rows().at(0)->entry().id == "newest"; }));
    // The earlier rows are the very same widgets, each moved down one place.
    EXPECT_EQ(rows().at(1), newer.data());
    EXPECT_EQ(rows().at(2), old.data());
    // Only the top row goes without the line above it: the one it pushed down has it now.
    const auto lineAbove = [](NotificationTile *row) {
        const QImage sight = row->grab().toImage();
        // Compares the top edge's middle pixel with the one three pixels below; a difference means
        // a line is drawn across the top.
        return sight.pixelColor(row->width() / 2, 0) != sight.pixelColor(row->width() / 2, 3);
    };
    EXPECT_FALSE(lineAbove(rows().at(0)));
    EXPECT_TRUE(lineAbove(rows().at(1)));
}

TEST_F(NotificationsTest, NoNoticesShowTheEmptyListText) {
    putNotice({"someone_elses", "like", "anna", "Anna", "not mine", false, 1}, "ben");
    openList();
    auto *empty = screen_->findChild<NoData *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(spinUntil([&] { return empty->isVisible(); }));
    EXPECT_TRUE(visibleTexts(empty).contains("No notifications yet"));
    EXPECT_TRUE(rows().isEmpty());
}

// A notice written by hand may lack keys; its row still shows, as read, without a time.
TEST_F(NotificationsTest, ANoticeWithMissingKeysStillShows) {
    // Stores only a receiver, a numeric message and a timestamp, with no sender, type or read
    // flag.
    blockingWait(DocumentDatabase::instance()
                     .doc("Notifications/bare")
                     .set({{"n_receiver_id", "me"},
                           {"n_message", 7},
                           {"timestamp", QVariant::fromValue(Timestamp{100, 0})}}));
    openList();
    NotificationTile *row = rowOf("bare");
    ASSERT_NE(row, nullptr);
    // Without n_read the row counts as read and has no badge; the numeric message and the absent
    // name come through as empty.
    EXPECT_FALSE(hasNewBadge(row));
    EXPECT_TRUE(row->entry().message.isEmpty());
    EXPECT_TRUE(row->entry().senderFullname.isEmpty());
}

TEST_F(NotificationsTest, TheAvatarShowsThePlaceholderUntilTheLookUpAnswers) {
    auto held = std::make_shared<HeldCalls>();
    // Holds every query on the database channel whose arguments name Users, so the avatar's
    // look-up stays unanswered.
    holdCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kQuery &&
                   QJsonDocument::fromVariant(call.arguments).toJson().contains("\"Users\"");
        },
        held);
    putNotice({"n1", "like", "anna", "Anna", "Anna liked you", false, 5});
    openList();
    NotificationTile *row = rowOf("n1");
    ASSERT_NE(row, nullptr);
    // Checks the placeholder only once the look-up is known to be held.
    ASSERT_TRUE(spinUntil([&] { return held->count() >= 1; })) << held->count();
    EXPECT_TRUE(avatarOf(row)->showsPlaceholder());

    // Released without an answer: the look-up found no photo, and the primary colour is left.
    held->release();
    EXPECT_TRUE(spinUntil([&] { return !avatarOf(row)->showsPlaceholder(); }));
    EXPECT_TRUE(avatarOf(row)->link().isEmpty());
}

struct AvatarCase {
    const char *name;
    QString senderId;
    bool showsPhoto;
};

class NotificationAvatarTest : public NotificationsTest, public ::testing::WithParamInterface<AvatarCase> {};

// A sender without a document or without a photo leaves the primary colour alone.
TEST_P(NotificationAvatarTest, TheAvatarShowsWhatTheSendersDocumentHolds) {
    // The sender decides the case: SetUp gives anna a photo and ben a document without one, and
    // ghost is never stored.
    putNotice({"n1", "visit", GetParam().senderId, "Some One", "visited", false, 5});
    openList();
    NotificationTile *row = rowOf("n1");
    ASSERT_NE(row, nullptr);
    // Waits for the look-up to end before the link is checked.
    ASSERT_TRUE(spinUntil([&] { return !avatarOf(row)->showsPlaceholder(); }));
    EXPECT_EQ(avatarOf(row)->link().isEmpty(), !GetParam().showsPhoto);
}

INSTANTIATE_TEST_SUITE_P(Senders, NotificationAvatarTest,
                         ::testing::Values(AvatarCase{"WithPhoto", "anna", true},
                                           AvatarCase{"WithoutPhoto", "ben", false},
                                           AvatarCase{"DocumentGone", "ghost", false}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
