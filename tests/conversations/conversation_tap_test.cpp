/*
 * Tests what tapping a conversation entry leaves behind once its work has settled. Each test
 * stores rows, chats or members through the fixture, opens the tab, taps an entry, and then waits
 * for the outcome: the chat opened with the row marked read, a gone member's chat and row removed,
 * or a failure message with nothing removed. Failures come from refuseCalls, which makes the
 * chosen document-database calls answer "unavailable". The outcome is checked only after settled()
 * has seen no modal on top.
 */
#include "app/screens/chat/chat_message.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/conversations/conversation_entry.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/conversations/conversations_fixture.h"
#include "tests/support/table_cases.h"

#include <algorithm>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// What a tap on a conversation leaves behind, once everything it started has settled.
class ConversationTapTest : public ConversationsTest {
protected:
    // Waits until the list is visible and has built the cell at `index`. The tap then goes to the
    // ConversationEntry inside that cell, because entry() returns the list's cell widget and not
    // the entry itself.
    void tapEntry(int index) {
        ASSERT_TRUE(spinUntil([this, index] { return list()->isVisible() && entry(index) != nullptr; }));
        tap(entry(index)->findChild<ConversationEntry *>());
    }
    // The tap's work is over: its progress dialog has closed and the tab is on top again, or the chat is.
    bool settled() const {
        return spinUntil([] { return navigator().modalsOnTop() == 0; });
    }
    // A chat is stored twice, once under each side's Messages path. This is true while either copy
    // still holds an id.
    static bool chatCopiesLeft(const QString &peer) {
        return !ids("Messages/me/" + peer).isEmpty() || !ids("Messages/" + peer + "/me").isEmpty();
    }
};

// Entry 1 is anna's row, because entry 0 is always the announcement row.
TEST_F(ConversationTapTest, TappingMarksTheRowReadAndOpensTheChatWithTheMember) {
    QVariantMap anna = storedMember("anna");
    anna.insert("user_fullname", "Anna Lee");
    putMember(anna);
    putRow("anna");
    openTab();
    tapEntry(1);

    ChatScreen *chat = waitForTop<ChatScreen>();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(visibleTexts(chat).contains("Anna Lee"));
    EXPECT_EQ(storedRow("anna").value("message_read"), true);
    // The depth of 2 is the tab with the chat pushed over it.
    EXPECT_EQ(navigator().depth(), 2);
    EXPECT_EQ(navigator().modalsOnTop(), 0);

    navigator().pop();
    // After popping back, the read mark shows as the "New" badge disappearing from anna's entry.
    ASSERT_TRUE(spinUntil([this] { return entry(1) && !entryTexts(1).contains("New"); }));
    EXPECT_EQ(entryTexts(1), (QStringList{"Anna", "Hi", "just now"}));
}

// "gone" has no member document, unlike anna. anna's timestamp of 1 is older than gone's default
// server timestamp, so gone sits at entry 1.
TEST_F(ConversationTapTest, TappingTheRowOfAMemberWhoseDocumentIsGoneCleansTheChatAndItsRowAway) {
    putChat("gone");
    putRow("gone");
    putRow("anna", {{"timestamp", QVariant::fromValue(Timestamp{1, 0})}});
    ASSERT_TRUE(chatCopiesLeft("gone"));
    openTab();
    // Three entries: the announcement row, gone and anna.
    ASSERT_TRUE(listShows(3));
    ASSERT_EQ(entryTexts(1).first(), "Gone");
    tapEntry(1);

    // The cleanup shows as the list shrinking to two entries, with anna moving up to entry 1.
    ASSERT_TRUE(
        spinUntil([this] { return list()->count() == 2 && entry(1) && entryTexts(1).first() == "Anna"; }));
    EXPECT_TRUE(settled());
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(chatCopiesLeft("gone"));
    EXPECT_EQ(ids("Connections/me/Conversations"), QStringList{"anna"});
    EXPECT_TRUE(uncaughtErrors_.isEmpty());
}

// The read mark is the member's own bookkeeping: a store that cannot take it, as on a full disk, still
// lets the chat open and show its messages, and the failure is recorded.
TEST_F(ConversationTapTest, AReadMarkThatCannotBeStoredStillOpensTheChat) {
    QVariantMap anna = storedMember("anna");
    anna.insert("user_fullname", "Anna Lee");
    putMember(anna);
    putChat("anna");
    putRow("anna");
    // Only the update of anna's own row is refused, so the mark-read write fails while every read
    // and the chat load still pass.
    refuseCalls(channels::kDocumentDatabase, [](const engine::MethodCall &call) {
        return call.method == QLatin1String(cloud::method::kUpdate) &&
               call.arguments.toMap().value(cloud::key::kPath).toString() ==
                   "Connections/me/Conversations/anna";
    });
    openTab();
    tapEntry(1);

    ChatScreen *chat = waitForTop<ChatScreen>();
    ASSERT_NE(chat, nullptr);
    // "Hello" is the message that putChat stored, so this waits until the chat has really loaded
    // its messages.
    EXPECT_TRUE(spinUntil([chat] {
        const QList<ChatMessage *> rows = chat->messageList()->findChildren<ChatMessage *>();
        return std::any_of(rows.begin(), rows.end(), [](const ChatMessage *row) {
            return row->isVisible() && row->fields().messageText == "Hello";
        });
    }));
    EXPECT_EQ(navigator().modalsOnTop(), 0);
    EXPECT_FALSE(storedRow("anna").value("message_read").toBool());
    // The refused read mark is recorded under the reason "conversation_mark_read" rather than
    // surfacing as an uncaught error.
    EXPECT_TRUE(spinUntil([this] { return crashReasons().contains("conversation_mark_read"); }));
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

// One refused call, picked by its method name and by the document path in its arguments.
struct FailingStep {
    const char *name;
    const char *method;
    // The document the refused call names.
    const char *path;
};

class FailingTapTest : public ConversationTapTest, public ::testing::WithParamInterface<FailingStep> {};

// The member's document is gone, so only a failure keeps the chat: a failing read is not "no document".
TEST_P(FailingTapTest, AFailingStepClosesTheProgressSaysSoAndCleansNothing) {
    // Without a failure, tapping a gone member's row would remove the chat and the row, as the
    // test above shows. Any cleanup here would mean the failure was taken as "no document".
    putChat("gone");
    putRow("gone");
    refuseCalls(channels::kDocumentDatabase, [step = GetParam()](const engine::MethodCall &call) {
        return call.method == QLatin1String(step.method) &&
               call.arguments.toMap().value(cloud::key::kPath).toString() == QLatin1String(step.path);
    });
    openTab();
    tapEntry(1);

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(settled());
    EXPECT_EQ(navigator().depth(), 1);
    // Exactly one uncaught error is expected: the refused call.
    EXPECT_EQ(uncaughtErrors_.size(), 1);
    EXPECT_TRUE(chatCopiesLeft("gone"));
    EXPECT_EQ(ids("Connections/me/Conversations"), QStringList{"gone"});
    // The row is marked read even though reading the member failed. So the read mark is stored
    // before the member is read.
    EXPECT_TRUE(storedRow("gone").value("message_read").toBool());
}

// Only one case exists: refusing the get of the gone member's document.
INSTANTIATE_TEST_SUITE_P(Steps, FailingTapTest,
                         ::testing::Values(FailingStep{"ReadingTheMember", cloud::method::kGet,
                                                       "Users/gone"}),
                         vemora::testing::caseName);

// This time the refused call is any query on the Users collection. anna exists, but her look-up
// fails, so nothing opens and her row is kept.
TEST_F(ConversationTapTest, AFailingLookUpOfAPresentMemberOpensNothing) {
    putRow("anna");
    refuseCalls(channels::kDocumentDatabase, [](const engine::MethodCall &call) {
        return call.method == QLatin1String(cloud::method::kQuery) &&
               call.arguments.toMap().value(cloud::key::kQuery).toMap().value(cloud::key::kCollection) ==
                   "Users";
    });
    openTab();
    tapEntry(1);

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(settled());
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(ids("Connections/me/Conversations"), QStringList{"anna"});
}

} // namespace
} // namespace vemora::testing
