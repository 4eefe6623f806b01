#include "app/screens/notifications/notifications_state.h"
#include "app/toolkit/lazy_list.h"
#include "app/widgets/custom_badge.h"
#include "tests/notifications/notifications_fixture.h"

namespace vemora::testing {
namespace {

using NotificationPagingTest = NotificationsTest;

QString noticeId(int number) {
    return QStringLiteral("n%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Longer than a page, the list shows its newest page and the older notices come as the member scrolls
// to its end; an older notice's row marks it read as any other, and loses its tint and badge once stored,
// though no live query follows it.
TEST_F(NotificationPagingTest, ScrollingToTheEndPagesInAndAnOlderRowStillMarksItsNoticeRead) {
    constexpr int kNotices = 70;
    for (int number = 1; number <= kNotices; ++number)
        putNotice({noticeId(number), "message", "anna", "Anna", QStringLiteral("Hi %1").arg(number), false,
                   kNotices - number + 1});
    openList();
    const NotificationsState &state = screen_->state();
    ASSERT_EQ(state.entries().size(), 50);
    EXPECT_EQ(state.entries().first().id, noticeId(kNotices));
    auto *list = screen_->findChild<toolkit::LazyList *>();
    ASSERT_NE(list, nullptr);

    list->scrollTo(list->maximum());
    ASSERT_TRUE(spinUntil([&] { return state.entries().size() == kNotices; }));
    EXPECT_FALSE(state.hasOlder());
    EXPECT_EQ(state.entries().last().id, noticeId(1));

    list->scrollTo(list->maximum());
    NotificationTile *oldest = rowOf(noticeId(1));
    ASSERT_NE(oldest, nullptr);
    tap(oldest);
    EXPECT_TRUE(spinUntil([] { return isRead(noticeId(1)); }));
    ASSERT_TRUE(spinUntil([&] { return !state.entries().last().unread; }));
    list->scrollTo(list->maximum());
    QPointer<NotificationTile> shown = rowOf(noticeId(1));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->entry().unread);
    EXPECT_FALSE(shown->findChild<CustomBadge *>()->isVisible());
    EXPECT_TRUE(state.entries()[state.entries().size() - 2].unread);
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

} // namespace
} // namespace vemora::testing
