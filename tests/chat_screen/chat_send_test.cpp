/*
 * Tests sending from the chat screen: the keys and control that start a send; what a text or
 * picture send writes to both message copies, the conversation rows and the notice; and how the
 * screen behaves when the peer blocked the member, has vanished, or a store call fails. Failures
 * come from diverting calls on the document database channel and answering them with an error, or
 * from keeping a result to fail later. The send runs asynchronously after the press, so each test
 * waits on the store with spinUntil.
 */
#include "app/api/messages_api.h"
#include "app/platform/document_database.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using ChatSendTest = ChatTest;

TEST_F(ChatSendTest, EnterSendsAndShiftEnterStartsANewLine) {
    openChat();
    type("Hello");
    // Shift+Return puts a line break into the field instead of sending.
    QTest::keyClick(chat_->textField(), Qt::Key_Return, Qt::ShiftModifier);
    type("Anna");
    EXPECT_EQ(chat_->textField()->toPlainText(), "Hello\nAnna");
    // Plain Return sends the whole text, line break included, and empties the field.
    QTest::keyClick(chat_->textField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([] { return countOf("Messages/me/anna") == 1; }));
    EXPECT_EQ(documents("Messages/me/anna")[0].value("message_text"), "Hello\nAnna");
    EXPECT_TRUE(chat_->textField()->toPlainText().isEmpty());
}

TEST_F(ChatSendTest, ATextGoesToBothCopiesBothRowsAndTheNotice) {
    openChat();
    // The surrounding spaces are trimmed before storing, as the stored "Hello Anna" shows.
    type("  Hello Anna  ");
    pressSend();
    // The field empties at once, before the store answers.
    EXPECT_TRUE(chat_->textField()->toPlainText().isEmpty());
    // The notice is taken as the sign the send is done; the other documents are read after it.
    ASSERT_TRUE(spinUntil([] { return countOf("Notifications") == 1; }));

    for (const QString copy : {"Messages/me/anna", "Messages/anna/me"}) {
        const QList<QVariantMap> messages = documents(copy);
        ASSERT_EQ(messages.size(), 1) << copy.toStdString();
        EXPECT_EQ(messages[0].value("user_id"), "me");
        EXPECT_EQ(messages[0].value("message_text"), "Hello Anna");
        EXPECT_EQ(messages[0].value("message_type"), "text");
        EXPECT_EQ(messages[0].value("message_img_link"), "");
    }
    const QVariantMap ownRow = documents("Connections/me/Conversations").value(0);
    EXPECT_EQ(ownRow.value("user_id"), "anna");
    EXPECT_EQ(ownRow.value("user_fullname"), "Anna Lee");
    // The row reads as read for the sender, and the peer's row below as unread.
    EXPECT_EQ(ownRow.value("message_read"), true);
    const QVariantMap peersRow = documents("Connections/anna/Conversations").value(0);
    EXPECT_EQ(peersRow.value("user_id"), "me");
    EXPECT_EQ(peersRow.value("user_fullname"), "Mia Chan");
    EXPECT_EQ(peersRow.value("message_read"), false);
    const QVariantMap notice = documents("Notifications").value(0);
    EXPECT_EQ(notice.value("n_message"), "Mia Chan, sent you a message.");
    EXPECT_EQ(notice.value("n_receiver_id"), "anna");
    EXPECT_EQ(notice.value("n_type"), "message");

    // The member's row arrives through the live list, so it is waited for separately from the
    // store writes.
    ASSERT_TRUE(spinUntil([this] { return shownTexts() == QStringList{"Hello Anna"}; }));
    EXPECT_TRUE(shownRows().first()->fields().isUserSender);
}

struct FieldCase {
    const char *name;
    // The text put into the field before pressing send.
    QString typed;
    // Whether the send control should be enabled for that text and a message stored.
    bool sendable;
};

class SendControlTest : public ChatTest, public ::testing::WithParamInterface<FieldCase> {};

// Only a text with something besides white space enables the send control, and pressing a disabled
// control stores nothing.
TEST_P(SendControlTest, FollowsWhetherTheTrimmedTextIsEmpty) {
    openChat();
    type(GetParam().typed);
    EXPECT_EQ(chat_->sendButton()->isEnabled(), GetParam().sendable);
    pressSend();
    // A long wait when a message is expected; a short one otherwise, since the condition then
    // never turns true and the wait just runs out.
    spinUntil([] { return countOf("Messages/me/anna") > 0; }, GetParam().sendable ? 5000 : 300);
    EXPECT_EQ(countOf("Messages/me/anna"), GetParam().sendable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, SendControlTest,
                         ::testing::Values(FieldCase{"nothing", "", false}, FieldCase{"spaces", "   ", false},
                                           FieldCase{"line_breaks", " \n \t", false},
                                           FieldCase{"a_letter_in_spaces", "  a  ", true}),
                         vemora::testing::caseName);

TEST_F(ChatSendTest, APeerWhoBlockedTheMemberGetsNothingAndTheMemberSeesTheMessage) {
    // The peer blocked the member, not the other way round.
    blockBy("anna", "me");
    openChat();
    type("Still there?");
    pressSend();
    // The blocked send shows up as one log line: the member's copy and conversation row are still
    // written, while the peer's side and the notice are not.
    ASSERT_TRUE(spinUntil([this] { return log_.count("being blocked") == 1; }));
    EXPECT_EQ(countOf("Messages/me/anna"), 1);
    EXPECT_EQ(documents("Connections/me/Conversations").value(0).value("message_read"), true);
    EXPECT_EQ(countOf("Messages/anna/me"), 0);
    EXPECT_EQ(countOf("Connections/anna/Conversations"), 0);
    EXPECT_EQ(countOf("Notifications"), 0);
    EXPECT_TRUE(chat_->state().isBlockedByPeer());
    EXPECT_TRUE(spinUntil([this] { return shownTexts() == QStringList{"Still there?"}; }));
    EXPECT_TRUE(chat_->composer()->isVisible()); // the member did not block anybody
}

TEST_F(ChatSendTest, ASendToAVanishedPeerRemovesBothCopiesAndClosesTheChat) {
    annaSends("Hi Mia");
    // Both copies get a message so the test can see both being removed.
    blockingWait(MessagesApi().saveMessage("anna", "", true, "me", "anna", "Hi Mia", "text", "Mia Chan", ""));
    openChat();
    // With the peer's user document gone, the peer lookup during the send finds nobody.
    blockingWait(DocumentDatabase::instance().doc("Users/anna").remove());
    type("Hello?");
    pressSend();
    // The chat counts as closed once it is gone or no longer on top.
    ASSERT_TRUE(spinUntil([this] { return chatIsGone() || !chatIsOnTop(); }));
    EXPECT_TRUE(
        spinUntil([] { return countOf("Messages/me/anna") == 0 && countOf("Messages/anna/me") == 0; }));
    EXPECT_EQ(countOf("Notifications"), 0);
}

struct FailingSave {
    const char *name;
    // The path whose add call is refused.
    const char *failingCopy;
    // The member's copy is written before the peer's, so refusing the peer's copy leaves one
    // message in the member's copy, and refusing the member's leaves none.
    qsizetype ownCopyAfter;
};

class FailingSaveTest : public ChatTest, public ::testing::WithParamInterface<FailingSave> {};

// The steps after the failing save do not run, what was written before stays, and the text comes back.
TEST_P(FailingSaveTest, SaysSoRecordsItAndGivesTheTextBack) {
    const QString failing = QString::fromLatin1(GetParam().failingCopy);
    divertCalls(
        channels::kDocumentDatabase,
        [failing](const engine::MethodCall &call) {
            // Add calls whose arguments' JSON text mentions the failing path.
            return call.method == cloud::method::kAdd &&
                   QJsonDocument::fromVariant(call.arguments).toJson().contains(failing.toUtf8());
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("unavailable", "refused by the test");
        });
    openChat();
    type("  Are you coming?");
    pressSend();
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Failed to send message. Please try again."; }));
    // The text comes back exactly as typed, leading spaces included, not in its trimmed form.
    EXPECT_EQ(chat_->textField()->toPlainText(), "  Are you coming?");
    EXPECT_TRUE(spinUntil([this] { return crashReasons().contains("chat_send_message"); }));
    EXPECT_EQ(countOf("Messages/me/anna"), GetParam().ownCopyAfter);
    EXPECT_EQ(countOf("Messages/anna/me"), 0);
    EXPECT_EQ(countOf("Notifications"), 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, FailingSaveTest,
                         ::testing::Values(FailingSave{"the_members_copy", "Messages/me/anna", 0},
                                           FailingSave{"the_peers_copy", "Messages/anna/me", 1}),
                         vemora::testing::caseName);

struct FailingCheck {
    const char *name;
    // The collection whose queries are refused.
    const char *collection;
};

class FailingCheckTest : public ChatTest, public ::testing::WithParamInterface<FailingCheck> {};

// A read before the save fails (the server went away): nothing is stored, the red bar says so and the
// text comes back.
TEST_P(FailingCheckTest, AStepBeforeTheSaveGivesTheTextBackUnderTheRedBar) {
    openChat();
    ASSERT_TRUE(spinUntil([this] { return chat_->state().isPeerBlocked().has_value(); }));
    // Waits 200 ms on a condition that is never true, so queries started by opening finish before
    // the diversion below is in place.
    spinUntil([] { return false; }, 200);
    const QString collection = QString::fromLatin1(GetParam().collection);
    divertCalls(
        channels::kDocumentDatabase,
        [collection](const engine::MethodCall &call) {
            // Matched by the query's collection field rather than by searching the text, so only
            // queries on that collection fail.
            return call.method == cloud::method::kQuery &&
                   call.arguments.toMap().value(cloud::key::kQuery).toMap().value(cloud::key::kCollection) ==
                       collection;
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("unavailable", "refused by the test");
        });
    type("  Are you coming?");
    pressSend();
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_EQ(chat_->textField()->toPlainText(), "  Are you coming?");
    // The chat stays open, unlike a send to a vanished peer.
    EXPECT_TRUE(chatIsOnTop());
    EXPECT_EQ(countOf("Messages/me/anna"), 0);
}

INSTANTIATE_TEST_SUITE_P(Checks, FailingCheckTest,
                         ::testing::Values(FailingCheck{"TheBlockCheck", "BlockedUsers"},
                                           FailingCheck{"ThePeerLookUp", "Users"}),
                         vemora::testing::caseName);

// A save that fails after the member started the next text: the new text stays where it is, and the one
// that was not sent follows it on a line of its own.
TEST_F(ChatSendTest, ATextThatFailsAfterTheMemberTypedAnotherFollowsIt) {
    // Shared so the diversion can keep the result after the call returns and the test can fail it
    // later.
    auto held = std::make_shared<std::optional<engine::MethodResult>>();
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kAdd; },
        [held](const engine::MethodCall &, engine::MethodResult result) {
            // Every add is kept unanswered, so the send stays pending until the test answers it.
            held->emplace(std::move(result));
        });
    openChat();
    type("Are you coming?");
    pressSend();
    ASSERT_TRUE(spinUntil([held] { return held->has_value(); }));
    // Typed while the first send is still waiting on the store.
    type("Hello?");
    (*held)->error("unavailable", "refused by the test");
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Failed to send message. Please try again."; }));
    // The new text stays first, and the unsent one is added after a line break.
    EXPECT_EQ(chat_->textField()->toPlainText(), "Hello?\nAre you coming?");
    EXPECT_EQ(countOf("Messages/me/anna"), 0);
}

TEST_F(ChatSendTest, APictureIsUploadedOnceAndNamedByBothCopies) {
    // The picked file is set beforehand, so choosing Gallery picks it without asking.
    filePanel_->pick = decodablePictureFile("beach.jpg");
    openChat();
    tap(chat_->findChild<QToolButton *>("cameraButton"));
    // The camera button opens a chooser above the chat.
    ASSERT_TRUE(spinUntil([this] { return !chatIsOnTop(); }));
    press("Gallery");
    // The chat back on top with a notice stored means the picture send finished.
    ASSERT_TRUE(spinUntil([this] { return chatIsOnTop() && countOf("Notifications") == 1; }));

    const QVariantMap own = documents("Messages/me/anna").value(0);
    const QVariantMap peers = documents("Messages/anna/me").value(0);
    EXPECT_EQ(own.value("message_type"), "image");
    EXPECT_EQ(own.value("message_text"), "");
    EXPECT_TRUE(own.value("message_img_link").toString().startsWith("file://"));
    // Both copies name the same link, and only one object is stored under the member's uploads, so
    // the picture was uploaded once.
    EXPECT_EQ(peers.value("message_img_link"), own.value("message_img_link"));
    EXPECT_EQ(storedObjects().filter("uploads/messages/me").size(), 1);
    ASSERT_TRUE(spinUntil([this] { return shownRows().size() == 1; }));
    EXPECT_TRUE(shownRows().first()->fields().isImage);
}

} // namespace
} // namespace vemora::testing
