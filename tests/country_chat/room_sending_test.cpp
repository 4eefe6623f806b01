/*
 * Tests sending from the room's composer: the 500-unit limit after trimming, Enter and
 * Shift+Enter, blank text, refused sends with their messages and crash reports, and sends that
 * outlive the room screen. The fixture stores three messages and waits for their rows; type
 * commits text through an input method event, and myStoredTexts reads back only the texts sent as
 * me. Refusals are arranged by storing a recent message or a mute, or by diverting the add call. A
 * write can also be held so the screen can be closed before the store answers.
 */
#include "app/api/country_chat_keys.h"
#include "app/platform/document_database.h"
#include "app/screens/country_chat/room_composer.h"
#include "app/widgets/app_bar.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/country_chat/country_chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QInputMethodEvent>
#include <QJsonArray>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using namespace CountryChatKeys;

class RoomSendingTest : public CountryChatTest {
protected:
    // Every test starts from an open room showing the three stored messages.
    void SetUp() override {
        CountryChatTest::SetUp();
        putMessages(1, 3);
        openRoom();
        ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 3; }));
    }
    // What the member types, as the input method delivers it (emoji included).
    void type(const QString &text) {
        QPlainTextEdit *field = room_->composer()->field();
        field->setFocus();
        // A commit string inserts the whole text at once, so an emoji arrives as the two UTF-16
        // units it takes.
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(field, &typing);
    }
    void pressSend() { tap(room_->composer()->sendButton()); }
    QString fieldText() const { return room_->composer()->text(); }
    // The texts of the messages "me" has stored.
    static QStringList myStoredTexts() {
        // Filters by sender so that only texts sent as me are counted, not the other stored
        // messages.
        QStringList texts;
        for (const DocumentSnapshot &message :
             blockingWait(DocumentDatabase::instance().collection("CountryChatMessages/TH/messages").get()))
            if (message.data().value(kSenderUserId) == "me")
                texts.append(message.data().value(kMessageText).toString());
        return texts;
    }
};

// One length case: what is typed, and what should be stored.
struct LengthCase {
    const char *name;
    QString typed;
    QString stored; // empty: nothing is stored and the field keeps the text
};

class MessageLengthTest : public RoomSendingTest, public ::testing::WithParamInterface<LengthCase> {};

// Traced: 498 'a' plus the emoji is 500 units and is stored whole; 499 plus the emoji is 501 and
// is refused, with the field keeping the text. 500 'b' wrapped in spaces, a newline and a tab
// trims to 500 and is stored trimmed.
TEST_P(MessageLengthTest, FiveHundredUnitsAfterTrimmingAreSentAndOneMoreIsRefusedOnTheSpot) {
    type(GetParam().typed);
    pressSend();
    if (GetParam().stored.isEmpty()) {
        ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
        EXPECT_EQ(messageBarText(), "Message too long (max 500 characters)");
        EXPECT_EQ(fieldText(), GetParam().typed);
        EXPECT_TRUE(myStoredTexts().isEmpty());
        return;
    }
    // The field empties as soon as the send is accepted; the stored text and the newest row then
    // carry the same trimmed text.
    EXPECT_EQ(fieldText(), "");
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 4; }));
    EXPECT_EQ(myStoredTexts(), QStringList{GetParam().stored});
    EXPECT_EQ(room_->state().rows().first().text, GetParam().stored);
}

const QString kEmoji = QStringLiteral("😀"); // outside the basic plane: two code units

INSTANTIATE_TEST_SUITE_P(Cases, MessageLengthTest,
                         ::testing::Values(LengthCase{"FiveHundredWithAnEmoji", QString(498, 'a') + kEmoji,
                                                      QString(498, 'a') + kEmoji},
                                           LengthCase{
                                               "FiveHundredOneWithAnEmoji", QString(499, 'a') + kEmoji, {}},
                                           LengthCase{"SpacesAroundDoNotCount",
                                                      "  \n" + QString(500, 'b') + " \t", QString(500, 'b')}),
                         vemora::testing::caseName);

// Shift+Return inserts a newline into the text; the keypad Enter sends it, newline included.
TEST_F(RoomSendingTest, EnterSendsAndShiftEnterStartsANewLine) {
    type("Hello");
    QTest::keyClick(room_->composer()->field(), Qt::Key_Return, Qt::ShiftModifier);
    type("room");
    EXPECT_EQ(fieldText(), "Hello\nroom");
    QTest::keyClick(room_->composer()->field(), Qt::Key_Enter);
    ASSERT_TRUE(spinUntil([] { return !myStoredTexts().isEmpty(); }));
    EXPECT_EQ(myStoredTexts(), QStringList{"Hello\nroom"});
    EXPECT_EQ(fieldText(), "");
}

// With only blanks typed, neither Return nor the disabled button sends anything; a single x
// enables the button.
TEST_F(RoomSendingTest, BlanksOnlyKeepTheSendControlOffAndAreNeverSent) {
    EXPECT_FALSE(room_->composer()->sendButton()->isEnabled());
    type("   \n  ");
    EXPECT_FALSE(room_->composer()->sendButton()->isEnabled());
    QTest::keyClick(room_->composer()->field(), Qt::Key_Return);
    pressSend();
    type("x");
    EXPECT_TRUE(room_->composer()->sendButton()->isEnabled());
    // Gives any send that might have started one turn of the event loop before the store is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(myStoredTexts().isEmpty());
}

// arrange runs before typing to set up one refusal; bar is the message that refusal must show.
struct FailureCase {
    const char *name;
    std::function<void(RoomSendingTest &test)> arrange;
    QString bar;
};

// The using declarations make the protected clock_ and divertCalls reachable from the case
// lambdas, which reach them through a static_cast to this type.
class SendFailureTest : public RoomSendingTest, public ::testing::WithParamInterface<FailureCase> {
public:
    using RoomSendingTest::clock_;
    using RoomSendingTest::divertCalls;
};

// The field clears when send is pressed and gets the text back once the refusal arrives. Each
// refusal also records a crash report with reason country_chat_send, naming the room, the user and
// the country code.
TEST_P(SendFailureTest, ARefusedSendSaysWhyRecordsTheRoomAndGivesTheTextBack) {
    GetParam().arrange(*this);
    type("hello room");
    pressSend();
    EXPECT_EQ(fieldText(), "");
    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), GetParam().bar);
    EXPECT_EQ(fieldText(), "hello room");
    EXPECT_FALSE(myStoredTexts().contains("hello room"));

    ASSERT_TRUE(spinUntil([&] { return !crashReports().isEmpty(); }));
    const QJsonObject report = crashReports().last();
    EXPECT_EQ(report.value("reason").toString(), "country_chat_send");
    EXPECT_EQ(report.value("information").toArray(),
              QJsonArray({"roomId: TH", "userId: me", "countryCode: TH"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendFailureTest,
    ::testing::Values(
        FailureCase{"SendingTooFast",
                    [](RoomSendingTest &test) {
                        // "me" sent a second ago by the room's clock.
                        const qint64 second =
                            static_cast<SendFailureTest &>(test).clock_.now().toSecsSinceEpoch();
                        // Stores a message from me dated one second before the clock's now, under
                        // the id "recent"; this is what makes the next send too fast.
                        blockingWait(DocumentDatabase::instance()
                                         .doc("CountryChatMessages/TH/messages/recent")
                                         .set({{kSenderUserId, "me"},
                                               {kMessageText, "earlier"},
                                               {kCreatedAt, QVariant::fromValue(Timestamp{second - 1, 0})}}));
                    },
                    "Slow down — you are sending too fast."},
        FailureCase{"Muted",
                    [](RoomSendingTest &) {
                        // A mute document for me in TH whose muted_until is null; the expected
                        // text shows that this counts as muted.
                        blockingWait(DocumentDatabase::instance()
                                         .doc("CountryChatMutes/me_TH")
                                         .set({{kMutedUntil, QVariant::fromValue(nullptr)}}));
                    },
                    "You are muted in this chat room."},
        FailureCase{"StoreFails",
                    [](RoomSendingTest &) {
                        // Every add on the document database channel fails, so the message write
                        // is refused by the store.
                        SendFailureTest::divertCalls(
                            channels::kDocumentDatabase,
                            [](const engine::MethodCall &call) { return call.method == cloud::method::kAdd; },
                            [](const engine::MethodCall &, engine::MethodResult result) {
                                result.error("unavailable", "the database is gone");
                            });
                    },
                    "Failed to send message. Please try again."}),
    vemora::testing::caseName);

// While the first send is failing, "second" is typed; the failed text comes back after it on a new
// line, giving "second\nfirst".
TEST_F(RoomSendingTest, AFailedSendComesBackAfterANewlyStartedMessage) {
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kAdd; },
        [](const engine::MethodCall &, engine::MethodResult result) { result.error("unavailable", "gone"); });
    type("first");
    pressSend();
    type("second");
    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(fieldText(), "second\nfirst");
}

class LeftRoomTest : public RoomSendingTest {
protected:
    // Sends a text, holds its write and leaves the room before the store answers.
    void sendThenLeave() {
        // The message write is held in held_, so the test decides when and how the store answers.
        holdCalls(
            channels::kDocumentDatabase,
            [](const engine::MethodCall &call) { return call.method == cloud::method::kAdd; }, held_);
        type("see you all");
        pressSend();
        ASSERT_TRUE(spinUntil([this] { return held_->count() == 1; }));
        // QPointer becomes null once the screen is deleted, which the wait below watches for.
        const QPointer<CountryChatScreen> room(room_);
        tap(room_->findChild<AppBar *>()->backButton());
        // Deleted, with its state, before the store answers.
        ASSERT_TRUE(spinUntil([&room] {
            // Deferred deletes are flushed on each spin, so the room's deleteLater runs before the
            // held write is answered.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return room.isNull();
        }));
        // Cleared so that nothing later uses the deleted screen.
        room_ = nullptr;
    }

    std::shared_ptr<HeldCalls> held_ = std::make_shared<HeldCalls>();
};

// passOn lets the held write reach the store after the room is gone; it is stored, and no message
// shows.
TEST_F(LeftRoomTest, ASendLeftBehindIsStoredOnceTheStoreAnswers) {
    sendThenLeave();
    held_->passOn();
    ASSERT_TRUE(spinUntil([] { return myStoredTexts().contains("see you all"); }));
    EXPECT_TRUE(messageBarText().isEmpty());
}

// refuse fails the held write; the failure text shows while the screen that was shown stays on
// top.
TEST_F(LeftRoomTest, ASendThatFailsAfterTheRoomClosedIsToldOnTheScreenShown) {
    sendThenLeave();
    QWidget *shown = top();
    held_->refuse();
    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Failed to send message. Please try again.");
    EXPECT_EQ(top(), shown);
    EXPECT_FALSE(myStoredTexts().contains("see you all"));
}

} // namespace
} // namespace vemora::testing
