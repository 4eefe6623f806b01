/*
 * Drives the notifications list's delete-all action end to end. Each test stores notices, opens
 * the list, presses the bin to push a confirmation dialog, then presses one of its buttons. It
 * then checks the stored notices, the navigator's depth and the message bar. The parametrised
 * cases vary how many of the member's own notices exist, and a notice addressed to ben must
 * survive every one of them. The other tests cover cancelling, confirming after the list itself
 * has closed, and a delete that the database refuses.
 */
#include "app/widgets/no_data.h"
#include "app/widgets/own_route.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/notifications/notifications_fixture.h"
#include "tests/support/table_cases.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class DeleteAllTest : public NotificationsTest {
protected:
    // Waits for exactly two pages, the list and its confirmation; the warning text proves that the
    // dialog is what came up.
    void pressBin() const {
        auto *bin = screen_->findChild<QAbstractButton *>("deleteAllAction");
        ASSERT_NE(bin, nullptr);
        tap(bin);
        ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
        EXPECT_TRUE(visibleTexts(top()).contains("All your notifications will be deleted."));
    }
    static void press(const QString &text) {
        // Finds the button on the top page by its label; a failed lookup prints that label, so the
        // failing case names the button it lacked.
        QAbstractButton *button = pressable(top(), text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        tap(button);
    }
    // True once the dialog is gone and the list is again the only page on the navigator.
    bool onlyTheListIsLeft() const { return navigator().depth() == 1 && top() == screen_; }
    bool showsNoNotification() const {
        // The placeholder is found by its type and counts only while it is visible.
        auto *empty = screen_->findChild<NoData *>();
        return empty && empty->isVisible();
    }
};

// More than the list reads at first.
QList<Notice> longerThanAPage() {
    QList<Notice> notices;
    // Sixty unread likes from anna, n0 to n59, stamped 0 to 59 minutes ago.
    for (int number = 0; number < 60; ++number)
        notices.append({QStringLiteral("n%1").arg(number), "like", "anna", "Anna", "liked", false, number});
    return notices;
}

struct DeleteCase {
    const char *name;
    QList<Notice> mine;
};

class DeleteAllCasesTest : public DeleteAllTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAllCasesTest, ConfirmedDeleteRemovesOnlyTheMembersNoticesAndClosesBothDialogs) {
    for (const Notice &notice : GetParam().mine)
        putNotice(notice);
    // Addressed to ben, so the member's delete must leave it; afterwards it is the only id left in
    // the collection.
    putNotice({"bens", "like", "anna", "Anna", "for ben"}, "ben");
    openList();
    pressBin();
    press("DELETE");

    // The notices go one at a time, each redrawing the live page: a loaded machine takes seconds.
    EXPECT_TRUE(spinUntil([&] { return onlyTheListIsLeft(); }, 30000));
    EXPECT_EQ(ids("Notifications"), QStringList{"bens"});
    EXPECT_TRUE(spinUntil([&] { return showsNoNotification(); }));
    // A delete that succeeds leaves no message in the bar.
    EXPECT_TRUE(messageBarText().isEmpty());
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

// Covers no notices of the member's own, three of different types, and more than the list loads at
// first.
INSTANTIATE_TEST_SUITE_P(Lists, DeleteAllCasesTest,
                         ::testing::Values(DeleteCase{"Empty", {}},
                                           DeleteCase{"Three",
                                                      {{"a", "like", "anna", "Anna", "one"},
                                                       {"b", "visit", "ben", "Ben", "two", true},
                                                       {"c", "alert", "", "Vemora", "three"}}},
                                           DeleteCase{"LongerThanAPage", longerThanAPage()}),
                         vemora::testing::caseName);

TEST_F(DeleteAllTest, CancelDeletesNothing) {
    putNotice({"a", "like", "anna", "Anna", "one"});
    openList();
    pressBin();
    press("CANCEL");

    // Cancel closes only the dialog; the notice stays stored and its row is still shown.
    EXPECT_TRUE(spinUntil([&] { return onlyTheListIsLeft(); }));
    EXPECT_EQ(ids("Notifications"), QStringList{"a"});
    EXPECT_NE(rowOf("a"), nullptr);
}

TEST_F(DeleteAllTest, AConfirmationLeftByAClosedListOnlyClosesItself) {
    putNotice({"a", "like", "anna", "Anna", "one"});
    openList();
    pressBin();
    // The QPointer turns null once the list is destroyed, which the assertion below relies on.
    QPointer<QWidget> list = screen_;
    closeOwnRoute(screen_);
    // Flushing deferred deletes destroys the closed list now, before DELETE is pressed on its
    // dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(list.isNull());
    press("DELETE");

    // The dialog closes only itself: one page is left and nothing was deleted.
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(ids("Notifications"), QStringList{"a"});
}

TEST_F(DeleteAllTest, AFailedDeleteClosesTheDialogsAndSaysSo) {
    // From here on, every delete on a Notifications path fails with an error.
    refuseNoticeCalls(cloud::method::kDelete);
    putNotice({"a", "like", "anna", "Anna", "one"});
    openList();
    pressBin();
    press("DELETE");

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Something went wrong. Please try again.");
    EXPECT_TRUE(spinUntil([&] { return onlyTheListIsLeft(); }));
    EXPECT_EQ(ids("Notifications"), QStringList{"a"});
    // The refused call surfaces as exactly one uncaught error.
    EXPECT_TRUE(spinUntil([this] { return uncaughtErrors_.size() == 1; }));
}

} // namespace
} // namespace vemora::testing
