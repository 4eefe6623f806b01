/*
 * Checks that an open chat screen follows writes to anna's messages in the document store, and
 * that it keeps reusing the same widgets for rows a write left alone. Each case writes three
 * messages one minute apart, opens the chat, records the widget showing each text, runs one change
 * and waits for the expected texts. Rows are held through QPointer, so a destroyed widget reads as
 * null once deferred deletes are processed. Every write goes through blockingWait, so it has
 * finished before the next step starts.
 */
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <map>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Every message here lives under the one conversation path Messages/me/anna, so the id alone picks
// a document.
DocumentReference messageAt(const QString &id) {
    return DocumentDatabase::instance().doc(QStringLiteral("Messages/me/anna/") + id);
}

// A message from anna, `minute` minutes into the last hour.
void putMessage(const QString &id, const QString &text, int minute) {
    // An hour before now plus the minute offset; for example, minute 2 gives 58 minutes ago, so
    // minutes 1 to 5 stay in order and all lie in the past.
    const qint64 at = QDateTime::currentSecsSinceEpoch() - 3600 + 60 * minute;
    blockingWait(messageAt(id).set({{"user_id", "anna"},
                                    {"message_type", "text"},
                                    {"message_text", text},
                                    {"message_img_link", ""},
                                    {"timestamp", QVariant::fromValue(Timestamp{at, 0})}}));
}

// One row of the table: the case name, the store write it makes, and the texts expected from top
// to bottom afterwards.
struct ChangeCase {
    const char *name;
    std::function<void()> change;
    QStringList shown;
};

class ChatChangesTest : public ChatTest, public ::testing::WithParamInterface<ChangeCase> {};

// The open chat shows what the store holds after the change, and every row the change did not touch is
// still shown by the very widget that showed it before.
TEST_P(ChatChangesTest, TheListFollowsAndKeepsTheRowsTheChangeDidNotTouch) {
    putMessage("m1", "One", 1);
    putMessage("m2", "Two", 2);
    putMessage("m3", "Three", 3);
    openChat();
    // Waiting on the shown texts, rather than checking once, gives the screen time to catch up
    // with the store before the widgets are recorded.
    ASSERT_TRUE(spinUntil([this] { return shownTexts() == QStringList({"One", "Two", "Three"}); }));
    // Keyed by text, which works because the three starting texts differ; a QPointer turns null
    // when its widget is destroyed.
    std::map<QString, QPointer<ChatMessage>> before;
    for (ChatMessage *row : shownRows())
        before[row->fields().messageText] = row;

    GetParam().change();
    ASSERT_TRUE(spinUntil([this] { return shownTexts() == GetParam().shown; }))
        << shownTexts().join(", ").toStdString();
    // Flushing deferred deletes destroys any row scheduled with deleteLater now, so the null
    // checks below see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (ChatMessage *row : shownRows()) {
        // Only texts that existed before are compared; a new or edited text such as "Two, edited"
        // has no earlier widget.
        if (const auto kept = before.find(row->fields().messageText); kept != before.end()) {
            EXPECT_EQ(row, kept->second.data()) << row->fields().messageText.toStdString();
        }
    }
    // A text missing from the expected list, such as "Two" after RemovedInTheMiddle or
    // ChangedInPlace, must have had its widget destroyed.
    for (const auto &[text, row] : before) {
        if (!GetParam().shown.contains(text)) {
            EXPECT_TRUE(row.isNull()) << text.toStdString() << " is gone but its row lives";
        }
    }
}

// AddedBetween gives m15 the same minute as m1 yet expects it after One; MovedToTheEnd rewrites m1
// at minute 5, so the same document moves from the top to the bottom.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChatChangesTest,
    ::testing::Values(
        ChangeCase{"AddedAtTheEnd", [] { putMessage("m4", "Four", 4); }, {"One", "Two", "Three", "Four"}},
        ChangeCase{"AddedBetween",
                   [] { putMessage("m15", "One and a half", 1); },
                   {"One", "One and a half", "Two", "Three"}},
        ChangeCase{"RemovedInTheMiddle", [] { blockingWait(messageAt("m2").remove()); }, {"One", "Three"}},
        ChangeCase{"ChangedInPlace",
                   [] {
                       blockingWait(messageAt("m2").update({{"message_text", "Two, edited"}}));
                   },
                   {"One", "Two, edited", "Three"}},
        ChangeCase{
            "MovedToTheEnd", [] { putMessage("m1", "One, again", 5); }, {"Two", "Three", "One, again"}}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
