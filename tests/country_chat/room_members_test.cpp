/*
 * Tests what a member can do with others in the TH room: blocks, avatar taps, the long-press sheet
 * with Report and Copy, and the greeting of an empty room. The fixture stores four messages, and
 * each test arranges blocks or diverted calls before calling open, which waits for four row ids
 * and the newest built row. Blocks are written to BlockedUsers, and reports are read back from the
 * reports collection. Failing or delayed database calls come from diverting or holding calls on
 * the document database channel.
 */
#include "app/api/country_chat_keys.h"
#include "app/platform/document_database.h"
#include "app/screens/country_chat/room_composer.h"
#include "app/screens/country_chat/room_message_list.h"
#include "app/screens/country_chat/room_message_row.h"
#include "app/screens/country_chat/room_message_sheet.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/country_chat/country_chat_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>

namespace vemora::testing {
namespace {

using namespace CountryChatKeys;

// Four messages, anna's m0001 and m0003 and ben's m0002 and m0004, m0004 at the bottom.
class RoomMembersTest : public CountryChatTest {
protected:
    // SetUp only stores the messages; opening is left to each test so that blocks written first
    // are already there when the room reads them.
    void SetUp() override {
        CountryChatTest::SetUp();
        putMessages(1, 4);
    }
    void open() {
        openRoom();
        ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 4; }));
        // rowIds can reach four before the list has built a widget; this waits for the newest
        // row's cell as well.
        ASSERT_TRUE(spinUntil([&] { return row(0) != nullptr; }));
    }
    // Adds one BlockedUsers document naming both members and waits for the write to finish.
    static void block(const QString &blocker, const QString &blocked) {
        blockingWait(DocumentDatabase::instance()
                         .collection("BlockedUsers")
                         .add({
                             {"blocked_user_id", blocked},
                             {"blocked_by_user_id", blocker},
                             {"timestamp", QVariant::fromValue(Timestamp{1, 0})},
                         }));
    }
    // The row of the room's `index`th newest message, as built on the screen.
    QWidget *row(int index) const { return room_->messageList()->builtCell(index); }
    // Whether the rows of anna's messages (m0003 is the second newest) show only the hidden note.
    bool annaIsHidden() const {
        // Row 1 is m0003, anna's; both its type and its only visible text must match the hidden
        // note.
        return qobject_cast<HiddenMessageRow *>(row(1)) != nullptr &&
               visibleTexts(row(1)) == QStringList{HiddenMessageRow::kText};
    }
    void tapAvatarOf(int index) {
        // Only a RoomMessageRow has an avatar; a hidden row fails the cast and the assertion.
        auto *message = qobject_cast<RoomMessageRow *>(row(index));
        ASSERT_NE(message, nullptr);
        tap(message->avatar());
    }
    void holdRow(int index) {
        // A mouse context-menu event at (200, 20) stands for the long press that opens the message
        // sheet.
        QContextMenuEvent hold(QContextMenuEvent::Mouse, QPoint(200, 20), QPoint(200, 20));
        QApplication::sendEvent(row(index), &hold);
        ASSERT_TRUE(spinUntil([] { return is<RoomMessageSheet>(top()); }));
    }
    void press(const QString &text) {
        // Looks for a button with this text on the screen now on top; a missing one fails with the
        // text in the message.
        QAbstractButton *button = pressable(top(), text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        tap(button);
    }
    // Reads the whole reports collection each time it is called, waiting for the get.
    static QList<QVariantMap> storedReports() {
        QList<QVariantMap> reports;
        for (const DocumentSnapshot &report :
             blockingWait(DocumentDatabase::instance().collection(kReportsCollection).get()))
            reports.append(report.data());
        return reports;
    }
};

// Anna blocked me, which the room shows nothing of until her avatar is tapped. The tap opens no
// profile but hides both her rows, 1 (m0003) and 3 (m0001), while ben's newest row 0 stays.
TEST_F(RoomMembersTest, AMemberFoundByAnAvatarTapToBlockTheMemberOpensNothingAndIsHiddenFromThenOn) {
    block("anna", "me");
    open();
    EXPECT_FALSE(annaIsHidden()); // nothing tells until the tap
    tapAvatarOf(1);
    ASSERT_TRUE(spinUntil([&] { return annaIsHidden(); }));
    // Row 3 is m0001, anna's older message.
    EXPECT_EQ(qobject_cast<HiddenMessageRow *>(row(3)) != nullptr, true);
    EXPECT_NE(qobject_cast<RoomMessageRow *>(row(0)), nullptr); // ben's stay
    EXPECT_EQ(top(), room_);
}

TEST_F(RoomMembersTest, MessagesOfAMemberTheMemberBlockedAreHiddenOnceTheBlocksAreRead) {
    block("me", "anna");
    open();
    EXPECT_TRUE(spinUntil([&] { return annaIsHidden(); }));
}

// Row 0 is m0004, ben's, so his profile opens.
TEST_F(RoomMembersTest, TappingAnotherMembersAvatarOpensTheirProfile) {
    open();
    tapAvatarOf(0);
    ProfileScreen *profile = waitForTop<ProfileScreen>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->state().user().userId, "ben");
}

// Only the get of Users/ben fails; every other call passes. The failure shows a message, keeps the
// room on top and records a crash reason.
TEST_F(RoomMembersTest, AnAvatarWhoseProfileCannotBeReadSaysSoAndRecordsIt) {
    open();
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kGet &&
                   call.arguments.toMap().value(cloud::key::kPath).toString() == "Users/ben";
        },
        [](const engine::MethodCall &, engine::MethodResult result) { result.error("unavailable", "gone"); });
    tapAvatarOf(0);
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Could not load profile"; }));
    EXPECT_EQ(top(), room_);
    EXPECT_TRUE(spinUntil([&] { return crashReasons().contains("country_chat_avatar_profile"); }));
}

// The report write is held: while it waits, the sheet has already closed and no message shows.
// Only after release does the success text appear.
TEST_F(RoomMembersTest, AReportIsStoredWithTheRoomAndTheMessageBeforeItSaysSo) {
    open();
    auto held = std::make_shared<HeldCalls>();
    holdCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kAdd &&
                   call.arguments.toMap().value(cloud::key::kCollection).toString() == kReportsCollection;
        },
        held);
    holdRow(1);
    press(RoomMessageSheet::kReport);
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    EXPECT_EQ(top(), room_);
    EXPECT_TRUE(messageBarText().isEmpty());
    held->release();
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Message reported to moderators"; }));
}

// Row 1 is anna's m0003, so the report names anna as reported, me as reporter and TH as the room.
TEST_F(RoomMembersTest, AStoredReportNamesTheRoomTheMessageAndBothMembers) {
    open();
    holdRow(1);
    press(RoomMessageSheet::kReport);
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Message reported to moderators"; }));
    const QList<QVariantMap> reports = storedReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].value(kRoomId), "TH");
    EXPECT_EQ(reports[0].value(kMessageId), messageId(3));
    EXPECT_EQ(reports[0].value(kReportedUserId), "anna");
    EXPECT_EQ(reports[0].value(kReporterUserId), "me");
}

// A failing report write gives the red failure text and leaves no report stored.
TEST_F(RoomMembersTest, AReportThatCannotBeStoredSaysSoInRed) {
    open();
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kAdd &&
                   call.arguments.toMap().value(cloud::key::kCollection).toString() == kReportsCollection;
        },
        [](const engine::MethodCall &, engine::MethodResult result) { result.error("unavailable", "gone"); });
    holdRow(1);
    press(RoomMessageSheet::kReport);
    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Failed to report message. Please try again.");
    EXPECT_EQ(top(), room_);
    EXPECT_TRUE(storedReports().isEmpty());
}

// Row 1 holds the text "message 3", which Copy puts on the system clipboard.
TEST_F(RoomMembersTest, CopyPutsTheTextOnTheClipboardAndClosesTheSheet) {
    open();
    holdRow(1);
    press(RoomMessageSheet::kCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "message 3");
    EXPECT_TRUE(spinUntil([] { return messageBarText() == "Copied to clipboard"; }));
    EXPECT_EQ(top(), room_);
}

// Deleting all four stored messages leaves the room empty. Its greeting names the room's title,
// and the button only focuses the field without storing anything.
TEST_F(RoomMembersTest, AnEmptyRoomGreetsAndItsButtonOnlyFocusesTheField) {
    for (int number = 1; number <= 4; ++number)
        blockingWait(DocumentDatabase::instance()
                         .doc("CountryChatMessages/TH/messages/" + messageId(number))
                         .remove());
    openRoom();
    QAbstractButton *first = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (first = pressable(room_, "Send your first message")) != nullptr; }));
    EXPECT_TRUE(visibleTexts(room_).contains("Welcome to <b>Vemora Thailand</b>"));
    EXPECT_TRUE(visibleTexts(room_).contains("Say hello to people near you!"));
    tap(first);
    EXPECT_TRUE(room_->composer()->field()->hasFocus());
    EXPECT_EQ(storedMessageIds(), QStringList{});
}

} // namespace
} // namespace vemora::testing
