/*
 * Tests the chat screen's menu and the actions behind its entries: deleting the conversation,
 * removing the friend, reporting, blocking and unblocking. Each test seeds the store, opens the
 * chat, picks an entry with choose and confirms with press in the dialog that comes up, then waits
 * for the store, the message bar and the navigator to settle. The block entry depends on the
 * screen knowing whether the member blocked the peer, so most tests wait for that state first. The
 * parameterised suite closes the chat while a confirmation is still up and checks that confirming
 * then changes nothing.
 */
#include "app/api/messages_api.h"
#include "app/dialogs/flag_user_dialog.h"
#include "app/platform/document_database.h"
#include "app/widgets/own_route.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The entries shown whatever the block state; once that state is known, BLOCK or UNBLOCK follows
// them.
const QStringList kFixedEntries{"Delete conversation", "Remove friend", "Report"};

class ChatMenuTest : public ChatTest {
protected:
    // A chat of one message each way, in both copies.
    static void chatOfTwo() {
        // Together with the three saves below, each copy ends up holding two messages, the counts
        // the deletion and block tests compare against.
        annaSends("Hi Mia");
        blockingWait(
            MessagesApi().saveMessage("anna", "", true, "me", "anna", "Hi Mia", "text", "Mia Chan", ""));
        blockingWait(
            MessagesApi().saveMessage("me", "", true, "anna", "me", "Hi Anna", "text", "Anna Lee", ""));
        blockingWait(
            MessagesApi().saveMessage("me", "", false, "me", "anna", "Hi Anna", "text", "Mia Chan", ""));
    }
    // The BLOCK or UNBLOCK entry only appears once isPeerBlocked holds a value, so the tests that
    // pick one wait for it here.
    void openChatWithBlockStateKnown() {
        openChat();
        ASSERT_TRUE(spinUntil([this] { return chat_->state().isPeerBlocked().has_value(); }));
    }
    // Counts the whole BlockedUsers collection, not only the member's own entries.
    static qsizetype blocks() { return countOf("BlockedUsers"); }
};

TEST_F(ChatMenuTest, HasNoBlockEntryUntilTheBlockStateIsKnown) {
    // Holds the block query unanswered so the menu can be read while the block state is still
    // unknown.
    auto held = std::make_shared<HeldCalls>();
    holdCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            // Any query whose arguments mention BlockedUsers, found by searching the JSON text of
            // the arguments.
            return call.method == cloud::method::kQuery &&
                   QJsonDocument::fromVariant(call.arguments).toJson().contains("BlockedUsers");
        },
        held);
    openChat();
    // Once the query is held, the screen is waiting on it, so the menu read next reflects the
    // unknown state.
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    EXPECT_EQ(menuEntries(), kFixedEntries);
    // While the state is unknown, the composer stays visible instead of waiting for the check.
    EXPECT_TRUE(chat_->composer()->isVisible());
    held->release();
    // The answer reaches the screen asynchronously after the release, so the menu is read again
    // until BLOCK appears.
    EXPECT_TRUE(spinUntil([&] { return menuEntries() == kFixedEntries + QStringList{"BLOCK"}; }));
}

TEST_F(ChatMenuTest, AMemberWhoBlockedThePeerSeesUnblockAndNoComposer) {
    blockBy("me", "anna");
    openChatWithBlockStateKnown();
    EXPECT_EQ(menuEntries(), kFixedEntries + QStringList{"UNBLOCK"});
    // The member's own block hides the composer as well as turning the entry into UNBLOCK.
    EXPECT_FALSE(chat_->composer()->isVisible());
}

TEST_F(ChatMenuTest, DeletingTheConversationEmptiesOnlyTheMembersCopyAndKeepsTheChatOpen) {
    chatOfTwo();
    openChat();
    choose("Delete conversation");
    ASSERT_TRUE(visibleTexts(top()).contains("This conversation will be deleted."));
    press("DELETE");
    ASSERT_TRUE(spinUntil([] { return countOf("Messages/me/anna") == 0; }));
    EXPECT_TRUE(spinUntil([this] { return shownRows().isEmpty() && chatIsOnTop(); }));
    // Only the member's side is cleared: the peer's copy keeps both messages, and further down,
    // the peer's conversation row stays while the member's goes.
    EXPECT_EQ(countOf("Messages/anna/me"), 2);
    EXPECT_TRUE(spinUntil([] { return countOf("Connections/me/Conversations") == 0; }));
    EXPECT_EQ(countOf("Connections/anna/Conversations"), 1);
}

TEST_F(ChatMenuTest, RemovingTheFriendDeletesTheMatchAndTheLikeThenClosesTheChat) {
    chatOfTwo();
    // Matches on both sides and a like by the member are stored so the removal has each of them to
    // delete.
    blockingWait(DocumentDatabase::instance().doc("Connections/me/Matches/anna").set({{"timestamp", 1}}));
    blockingWait(DocumentDatabase::instance().doc("Connections/anna/Matches/me").set({{"timestamp", 1}}));
    blockingWait(DocumentDatabase::instance().collection("Likes").add(
        {{"liked_user_id", "anna"}, {"liked_by_user_id", "me"}}));
    openChat();
    choose("Remove friend");
    ASSERT_TRUE(visibleTexts(top()).contains(
        "Are you sure you want to remove your friend: Anna Lee?\n\nThis action cannot be undone."));
    press("DELETE");
    ASSERT_TRUE(spinUntil([this] { return chatIsGone(); }));
    // A depth of one means the chat closed and only the screen it was opened from is left.
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(countOf("Connections/me/Matches") + countOf("Connections/anna/Matches"), 0);
    EXPECT_TRUE(spinUntil([] { return countOf("Likes") == 0; }));
    // Removing the friend leaves the messages untouched.
    EXPECT_EQ(countOf("Messages/me/anna"), 2);
}

TEST_F(ChatMenuTest, ReportingClosesTheChatAndOpensTheFlagDialog) {
    openChat();
    choose("Report");
    EXPECT_TRUE(spinUntil([this] { return chatIsGone() && topIsA<FlagUserDialog>(); }));
    // The flag dialog takes the chat's place, so the depth stays at two.
    EXPECT_EQ(navigator().depth(), 2);
}

TEST_F(ChatMenuTest, ANewBlockDeletesBothCopiesSaysSoAndClosesTheChat) {
    chatOfTwo();
    openChatWithBlockStateKnown();
    choose("BLOCK");
    ASSERT_TRUE(visibleTexts(top()).contains("This profile will be blocked."));
    press("BLOCK");
    // The bar is the sign the block finished; the store counts are read after it.
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "The user has been blocked."; }));
    EXPECT_EQ(countOf("Messages/me/anna") + countOf("Messages/anna/me"), 0);
    EXPECT_TRUE(spinUntil([this] { return chatIsGone() && navigator().depth() == 1; }));
    EXPECT_EQ(blocks(), 1);
}

TEST_F(ChatMenuTest, BlockingAPeerBlockedElsewhereSaysSoHidesTheComposerAndStays) {
    chatOfTwo();
    openChatWithBlockStateKnown();
    // The block is written after the screen learned the peer was unblocked, so it still offers
    // BLOCK and meets the existing block only on confirming.
    blockBy("me", "anna");
    choose("BLOCK");
    press("BLOCK");
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "You have already blocked this user."; }));
    EXPECT_TRUE(spinUntil([this] { return chatIsOnTop() && !chat_->composer()->isVisible(); }));
    // Nothing was deleted and no second block was added.
    EXPECT_EQ(countOf("Messages/me/anna"), 2);
    EXPECT_EQ(blocks(), 1);
}

TEST_F(ChatMenuTest, UnblockingSaysSoOnlyOnceTheBlockIsGoneAndBringsTheComposerBack) {
    blockBy("me", "anna");
    openChatWithBlockStateKnown();
    choose("UNBLOCK");
    press("UNBLOCK");
    // The bar only shows once the block is deleted, so the count can be checked straight away.
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "The user has been unblocked."; }));
    EXPECT_EQ(blocks(), 0);
    EXPECT_TRUE(chat_->composer()->isVisible());
    EXPECT_TRUE(spinUntil([this] { return chatIsOnTop(); }));
}

TEST_F(ChatMenuTest, AFailedUnblockShowsTheErrorBarAndKeepsTheBlock) {
    blockBy("me", "anna");
    // Every delete touching BlockedUsers is answered with an error, so the unblock fails in the
    // store.
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kDelete &&
                   QJsonDocument::fromVariant(call.arguments).toJson().contains("BlockedUsers");
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("unavailable", "refused by the test");
        });
    openChatWithBlockStateKnown();
    choose("UNBLOCK");
    press("UNBLOCK");
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(spinUntil([this] { return chatIsOnTop(); })); // no progress dialog left
    EXPECT_EQ(blocks(), 1);
    EXPECT_FALSE(chat_->composer()->isVisible());
    // After the failure the state holds true, not an unknown value.
    EXPECT_EQ(chat_->state().isPeerBlocked(), true);
}

// A menu entry whose confirmation stays up while the chat closes beneath it.
struct OrphanedConfirmation {
    // Used only to name the test case.
    const char *name;
    // The menu entry picked, which opens the confirmation.
    const char *entry;
    // The confirmation's button pressed after the chat is gone.
    const char *press;
    // Whether the member blocks the peer before the chat opens; the UNBLOCK case needs it for its
    // entry to appear.
    bool peerBlocked;
    const char *untouched; // the collection that the confirmed action would have changed
    qsizetype count;       // and the documents it still holds
};

class ChatClosedUnderItsDialogTest : public ChatMenuTest,
                                     public ::testing::WithParamInterface<OrphanedConfirmation> {};

TEST_P(ChatClosedUnderItsDialogTest, PressingTheDialogsButtonOnlyClosesTheDialog) {
    chatOfTwo();
    blockingWait(DocumentDatabase::instance().doc("Connections/me/Matches/anna").set({{"timestamp", 1}}));
    if (GetParam().peerBlocked)
        blockBy("me", "anna");
    openChatWithBlockStateKnown();
    choose(GetParam().entry);
    // The confirmation now sits above the chat.
    ASSERT_FALSE(chatIsOnTop());
    // The chat is taken out of the navigator beneath the dialog, and the deferred delete is
    // flushed so the object is really gone before the button is pressed.
    closeOwnRoute(chat_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(chat_.isNull());

    press(GetParam().press);

    // Only the dialog closed: the first screen is left, and the collection keeps the count it had
    // before confirming.
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(countOf(GetParam().untouched), GetParam().count);
}

// The counts are those from before confirming: two messages, one match, no block in the block case
// and one in the unblock case.
INSTANTIATE_TEST_SUITE_P(
    Entries, ChatClosedUnderItsDialogTest,
    ::testing::Values(OrphanedConfirmation{"deleteConversation", "Delete conversation", "DELETE", false,
                                           "Messages/me/anna", 2},
                      OrphanedConfirmation{"removeFriend", "Remove friend", "DELETE", false,
                                           "Connections/me/Matches", 1},
                      OrphanedConfirmation{"block", "BLOCK", "BLOCK", false, "BlockedUsers", 0},
                      OrphanedConfirmation{"unblock", "UNBLOCK", "UNBLOCK", true, "BlockedUsers", 1}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
