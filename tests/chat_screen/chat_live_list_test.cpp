/*
 * Checks how the open chat's message list follows the store: the peer's messages arrive at the
 * bottom as changes to rows already built, the list keeps to the newest message only while it is
 * scrolled there, a row's relative time follows both its server time and a ticking clock, and a
 * chat deleted elsewhere empties the list while the screen stays open. Each test writes to the
 * store directly or through the fixture, opens the chat and then waits with spinUntil, because the
 * list is fed asynchronously.
 */
#include "app/api/messages_api.h"
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/platform/field_value.h"
#include "app/toolkit/lazy_list.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/toolkit/manual_clock.h"

#include <QDateTime>

namespace vemora::testing {
namespace {

using ChatLiveListTest = ChatTest;

TEST_F(ChatLiveListTest, APeersMessageArrivesAtTheBottomAndTheRowsShownStay) {
    openChat();
    annaSends("Hi Mia");
    ASSERT_TRUE(spinUntil([this] { return shownTexts() == QStringList{"Hi Mia"}; }));
    // Kept so the pointer can be compared after the next arrival; a rebuilt list would hold a
    // different row object for the same message.
    ChatMessage *first = shownRows().first();
    // The message was written as the peer, so its row must not be marked as the member's own.
    EXPECT_FALSE(first->fields().isUserSender);

    annaSends("Dinner tonight?");
    ASSERT_TRUE(spinUntil([this] { return shownTexts() == QStringList({"Hi Mia", "Dinner tonight?"}); }));
    // Delivered as a change: the row already shown was not built again.
    EXPECT_EQ(shownRows().first(), first);
    // A larger y means the new row is laid out below the first, so the newest message sits at the
    // bottom.
    EXPECT_GT(shownRows().last()->y(), first->y());
}

TEST_F(ChatLiveListTest, OpensAtTheNewestMessageAndFollowsOnlyWhileThere) {
    // Forty messages make the list taller than its view, so there is a scroll range (maximum above
    // zero) to check the following against.
    for (int i = 1; i <= 40; ++i)
        annaSends(QStringLiteral("Message %1").arg(i));
    openChat();
    toolkit::LazyList *list = chat_->messageList();
    ASSERT_TRUE(spinUntil([&] { return shownTexts().contains("Message 40"); }));
    EXPECT_GT(list->maximum(), 0);
    // At open the list is scrolled to its end, where the newest message is.
    EXPECT_EQ(list->position(), list->maximum());

    annaSends("Message 41");
    ASSERT_TRUE(spinUntil([&] { return shownTexts().contains("Message 41"); }));
    // The list was at its end when the message arrived, so it moved along to keep the new one in
    // view.
    EXPECT_EQ(list->position(), list->maximum());

    list->scrollTo(0);
    annaSends("Message 42");
    // Waits on the state, not on the shown rows: scrolled to the top, message 42 need not be among
    // the rows on screen.
    ASSERT_TRUE(spinUntil([&] { return chat_->state().messages().size() == 42; }));
    EXPECT_EQ(list->position(), 0); // reading older messages is not interrupted
    EXPECT_TRUE(shownTexts().contains("Message 1"));
}

TEST_F(ChatLiveListTest, AMessageWithoutItsServerTimeYetReadsAsNowUntilTheTimeArrives) {
    const DocumentReference message = DocumentDatabase::instance().doc("Messages/me/anna/m1");
    // The timestamp is stored as null, as for a message whose server time has not been filled in
    // yet.
    blockingWait(message.set({{"user_id", "anna"},
                              {"message_type", "text"},
                              {"message_text", "On my way"},
                              {"message_img_link", ""},
                              {"timestamp", QVariant()}}));
    openChat();
    ASSERT_TRUE(spinUntil([this] { return shownRows().size() == 1; }));
    EXPECT_EQ(shownRows().first()->fields().relativeTime, "just now");

    // 3 * 3600 = 10800 seconds before now, so once the update reaches the list the row should read
    // "3 hours ago".
    const qint64 threeHoursAgo = QDateTime::currentSecsSinceEpoch() - 3 * 3600;
    blockingWait(message.update({{"timestamp", QVariant::fromValue(Timestamp{threeHoursAgo, 0})}}));
    // The size is checked first so first() is never taken on an empty list while the rows are
    // being rebuilt.
    EXPECT_TRUE(spinUntil([this] {
        return shownRows().size() == 1 && shownRows().first()->fields().relativeTime == "3 hours ago";
    }));
}

TEST_F(ChatLiveListTest, AMessagesTimeMovesOnWhileItIsShown) {
    // Half a minute before the message is stamped: the shown time moves at each minute's tick.
    ManualClock clock(QDateTime::currentDateTime().addSecs(-30));
    const RelativeTimesOn times(clock);
    annaSends("Hi Mia");
    openChat();
    ASSERT_TRUE(spinUntil([this] { return shownRows().size() == 1; }));
    EXPECT_EQ(shownRows().first()->fields().relativeTime, "just now");
    // Six minutes on, the clock stands five and a half minutes past the stamp, which reads as "5
    // minutes ago"; it is checked without waiting because advancing the clock updates the shown
    // row.
    clock.advance(std::chrono::minutes(6));
    EXPECT_EQ(shownRows().first()->fields().relativeTime, "5 minutes ago");
}

TEST_F(ChatLiveListTest, AChatDeletedElsewhereEmptiesTheOpenList) {
    annaSends("Hi Mia");
    annaSends("Are you there?");
    openChat();
    ASSERT_TRUE(spinUntil([this] { return shownRows().size() == 2; }));
    // The chat is deleted outside the screen, so the open list learns of it only from the store's
    // changes.
    blockingWait(MessagesApi().deleteChat("anna"));
    EXPECT_TRUE(spinUntil([this] { return shownRows().isEmpty(); }));
    // A deletion empties the list but leaves the screen on top, unlike removing the friend or
    // blocking.
    EXPECT_TRUE(chatIsOnTop());
}

} // namespace
} // namespace vemora::testing
