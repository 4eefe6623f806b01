/*
 * Seeds the Thai room with messages 1 to 3 from anna and ben, message 4 from me, and my mute
 * document with an end in the past. Each case then overwrites one stored document with its SQL.
 * The room is opened, and the test waits for messages 1 and 3. The member then types and sends a
 * message. The room must hold five rows, its message bar must stay empty, and no uncaught error
 * may be recorded.
 */
#include "app/api/country_chat_keys.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/country_chat/room_composer.h"
#include "tests/country_chat/country_chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using namespace CountryChatKeys;

// A document of the room that another program wrote in a shape of its own: `data` is the SQL that
// stores it over the document at `collection`/`id`, once the room holds three messages, an older one of
// mine ("m0004") and my mute that has ended.
struct HostileRoomDocument {
    const char *name;
    QString collection;
    QString id;
    QString data;
};

class HostileRoomTest : public CountryChatTest, public ::testing::WithParamInterface<HostileRoomDocument> {
protected:
    // The text is committed through a QInputMethodEvent, which inserts it into the focused field
    // as typed input; then the send button is tapped.
    void sendAsMember(const QString &text) {
        QPlainTextEdit *field = room_->composer()->field();
        field->setFocus();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(field, &typing);
        tap(room_->composer()->sendButton());
    }
};

TEST_P(HostileRoomTest, TheRoomShowsTheRestAndTheMemberSends) {
    putMessages(1, 3);
    putMessage(4, "me", "Odd one");
    // Mute end at second 1'600'000'000, earlier than any seeded message's time.
    blockingWait(DocumentDatabase::instance()
                     .doc("CountryChatMutes/me_TH")
                     .set({{kMutedUntil, QVariant::fromValue(Timestamp{1'600'000'000, 0})}}));
    // Applied after all seeding and before the room opens, so the room's first read sees the
    // altered document.
    editStoredDocument(cloudDir_.path(), GetParam().collection, GetParam().id, GetParam().data);
    openRoom();
    // Only m0001 and m0003 are waited for; the failure output lists the ids that were shown.
    ASSERT_TRUE(spinUntil([&] {
        const QStringList shown = rowIds();
        return shown.contains(messageId(1)) && shown.contains(messageId(3));
    })) << rowIds().join(", ").toStdString();

    sendAsMember("Hello room");
    // Five rows means the four stored messages plus the one just sent.
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 5; })) << messageBarText().toStdString();
    EXPECT_TRUE(messageBarText().isEmpty()) << messageBarText().toStdString();
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
}

// The literal collection path of the room's messages used by the message cases.
const QString kMessages = QStringLiteral("CountryChatMessages/TH/messages");

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRoomTest,
    ::testing::Values(HostileRoomDocument{"MessageWithoutItsSender", kMessages, "m0004",
                                          "json_remove(data, '$.sender_user_id')"},
                      HostileRoomDocument{"MyMessageAtTheEndOfTime", kMessages, "m0004",
                                          "json_set(data, '$.created_at', json('" +
                                              storedTime("9223372036854775807") + "'))"},
                      HostileRoomDocument{"MyMessageAHundredYearsAhead", kMessages, "m0004",
                                          "json_set(data, '$.created_at', json('" + storedTime("9000000000") +
                                              "'))"},
                      HostileRoomDocument{"MyMessageWhoseTimeIsText", kMessages, "m0004",
                                          "json_set(data, '$.created_at', 'now')"},
                      HostileRoomDocument{"MuteWhoseEndIsText", "CountryChatMutes", "me_TH",
                                          "json_set(data, '$.muted_until', 'later')"}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
