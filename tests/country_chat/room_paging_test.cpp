#include "app/platform/document_database.h"
#include "app/screens/country_chat/room_message_list.h"
#include "tests/country_chat/country_chat_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QPointer>
#include <QSet>

namespace vemora::testing {
namespace {

class RoomPagingTest : public CountryChatTest {
protected:
    void openWithLivePage() {
        openRoom();
        ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 50; }));
    }
    // Every stored message from the newest down to the `count`th newest, each once, in the room's order.
    void expectNewest(qsizetype count) {
        const QStringList rows = rowIds();
        EXPECT_EQ(rows, storedMessageIds().mid(0, count));
        EXPECT_EQ(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
    }
};

TEST_F(RoomPagingTest, ScrollingToTheTopLoadsThirtyOlderAtATimeUntilAShortPageEndsThePaging) {
    putMessages(1, 90);
    openWithLivePage();
    EXPECT_EQ(rowIds().first(), messageId(90));
    EXPECT_TRUE(room_->state().hasMore());

    scrollToOldest();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 80; }));
    expectNewest(80);
    EXPECT_TRUE(room_->state().hasMore());
    // The view stays where it was: the older page rose above it.
    EXPECT_GT(room_->messageList()->offsetFromOldest(), 200);

    scrollToOldest();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 90; }));
    expectNewest(90);
    EXPECT_FALSE(room_->state().hasMore());

    scrollToOldest();
    EXPECT_FALSE(room_->state().isLoadingOlder());
    EXPECT_EQ(rowIds().size(), 90);
}

TEST_F(RoomPagingTest, NewMessagesPushingOldOnesOutOfTheLivePageLoseNorRepeatAny) {
    putMessages(1, 90);
    openWithLivePage();
    scrollToOldest();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 80; }));

    // Five newer messages push m0041 to m0045 out of the live page, after the older page was read from
    // behind m0041.
    putMessages(91, 95);
    ASSERT_TRUE(spinUntil([&] { return rowIds().first() == messageId(95); }));
    expectNewest(85);

    scrollToOldest();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 95; }));
    expectNewest(95);
    EXPECT_FALSE(room_->state().hasMore());
}

TEST_F(RoomPagingTest, AMessageDeletedWithinTheLivePageLeavesTheRowsWhileOlderPagesStay) {
    putMessages(1, 90);
    openWithLivePage();
    scrollToOldest();
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 80; }));

    blockingWait(
        DocumentDatabase::instance().doc("CountryChatMessages/TH/messages/" + messageId(70)).remove());
    ASSERT_TRUE(spinUntil([&] { return !rowIds().contains(messageId(70)); }));
    expectNewest(79);
}

TEST_F(RoomPagingTest, AnOlderPageLeavesTheRowsInViewAsBuiltWhileANewMessageBuildsThemAgain) {
    putMessages(1, 90);
    openWithLivePage();
    // The member's blocks arrive after the live page and draw the rows again.
    spinUntil([] { return false; }, 300);
    RoomMessageList *list = room_->messageList();
    QList<QPointer<QWidget>> inView;
    for (int row = 0; list->builtCell(row); ++row)
        inView.append(list->builtCell(row));
    ASSERT_FALSE(inView.isEmpty());

    blockingWait(room_->state()._loadOlderMessages());
    ASSERT_TRUE(spinUntil([&] { return list->count() == 80; }));
    for (int row = 0; row < inView.size(); ++row) {
        ASSERT_FALSE(inView[row].isNull()) << "row " << row;
        EXPECT_EQ(list->builtCell(row), inView[row].data()) << "row " << row;
    }

    // A new message moves every row one place up: what each place shows is built anew.
    putMessages(91, 91);
    ASSERT_TRUE(spinUntil([&] { return rowIds().first() == messageId(91) && list->count() == 81; }));
    ASSERT_TRUE(spinUntil([&] { return list->builtCell(0) && list->builtCell(0) != inView[0].data(); }));
    expectNewest(81);
}

} // namespace
} // namespace vemora::testing
