/*
 * Seeds three conversations for "me" (anna, odd and ben, sent 10, 5 and 1 minutes ago), then
 * overwrites odd's stored document with each case's SQL and opens the tab. The list is then
 * checked against the case's expectation. Entry 0 is the announcement. The odd entry is whichever
 * remaining entry contains neither "Anna" nor "Ben", and it must match `shown`. Every other entry
 * must be exactly as seeded. Neither an uncaught error nor a crash reason may have been recorded.
 */
#include "app/platform/field_value.h"
#include "app/toolkit/core/member_text.h"
#include "tests/conversations/conversations_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

#include <QDateTime>

#include <optional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A conversation row that another program wrote in a shape of its own: `data` is the SQL that stores
// it over me's unread row about "odd" (Odd Lee, "Hi", a minute ago). `shown` is what its entry shows;
// none when the list leaves it out.
struct HostileRow {
    const char *name;
    QString data;
    std::optional<QStringList> shown;
};

// The fixture's list helpers, combined with one HostileRow per run.
class HostileRowTest : public ConversationsTest, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(HostileRowTest, TheListShowsTheRowsBesideIt) {
    // Builds a Timestamp of whole seconds, `minutes` before the current second with zero
    // nanoseconds: minutesAgo(10) is now minus 600 seconds.
    const auto minutesAgo = [](int minutes) {
        return QVariant::fromValue(Timestamp{QDateTime::currentSecsSinceEpoch() - minutes * 60, 0});
    };
    putRow("anna", {{"timestamp", minutesAgo(10)}});
    putRow("odd", {{"timestamp", minutesAgo(5)}});
    putRow("ben", {{"timestamp", minutesAgo(1)}});
    // The edit has to come after putRow and before openTab, so that the tab reads the altered
    // stored row and not the seeded one.
    editStoredDocument(cloudDir_.path(), "Connections/me/Conversations", "odd", GetParam().data);
    openTab();

    const std::optional<QStringList> &shown = GetParam().shown;
    // The announcement row comes first.
    const int entries = shown ? 4 : 3;
    ASSERT_TRUE(listShows(entries)) << list()->count();
    QList<QStringList> others;
    // Starting at 1 skips the announcement.
    for (int index = 1; index < entries; ++index) {
        const QStringList texts = entryTexts(index);
        // The altered entry is found by content, not position, since its time may move it in the
        // list. With no `shown`, every entry goes to `others`.
        if (shown && !texts.contains("Anna") && !texts.contains("Ben")) {
            // The printed text is cut to 400 characters because the five-megabyte cases would
            // otherwise flood the failure output.
            EXPECT_EQ(texts, *shown) << texts.join("|").left(400).toStdString();
        } else {
            others.append(texts);
        }
    }
    // The neighbours must come through unchanged whatever happened to odd's row.
    EXPECT_TRUE(others.contains(QStringList({"Anna", "Hi", "10 minutes ago", "New"})));
    EXPECT_TRUE(others.contains(QStringList({"Ben", "Hi", "a minute ago", "New"})));
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
    EXPECT_TRUE(crashReasons().isEmpty()) << crashReasons().join('\n').toStdString();
}

// The row as seeded, five minutes old.
const QStringList kAsWritten{"Odd", "Hi", "5 minutes ago", "New"};
// A row without a usable time reads as one of a message just sent.
const QStringList kWithoutTime{"Odd", "Hi", "just now", "New"};

// Each case either calls the stored-edit helpers or uses raw SQLite json_set/json_remove on the
// `data` column. A removed timestamp drops the row, while an unreadable one shows "just now". A
// number for the name drops the name text, a map for the last message drops the message text, and
// a type of 1 shows "Photo" with no time.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRowTest,
    ::testing::Values(
        HostileRow{"TimeAtTheEndOfTime", storedJson("timestamp", storedTime("9223372036854775807")),
                   kWithoutTime},
        HostileRow{"TimePastTheYear9999", storedJson("timestamp", storedTime("253402300800")), kWithoutTime},
        HostileRow{"TimeAtTheStartOfTime", storedJson("timestamp", storedTime("-9223372036854775808")),
                   kWithoutTime},
        HostileRow{"TimeAHundredYearsAhead", storedJson("timestamp", storedTime("4900000000")), kWithoutTime},
        HostileRow{"TimeIsText", "json_set(data, '$.timestamp', 'yesterday')", kWithoutTime},
        HostileRow{"WithoutItsTime", "json_remove(data, '$.timestamp')", std::nullopt},
        HostileRow{"WithoutItsMember", "json_remove(data, '$.user_id')", kAsWritten},
        HostileRow{"NameIsANumber", "json_set(data, '$.user_fullname', 7)",
                   QStringList{"Hi", "5 minutes ago", "New"}},
        HostileRow{"LastMessageIsAMap", storedJson("last_message", R"({"text":"Hi"})"),
                   QStringList{"Odd", "5 minutes ago", "New"}},
        HostileRow{"ReadIsText", "json_set(data, '$.message_read', 'yes')", kAsWritten},
        HostileRow{"TypeIsANumber", "json_set(data, '$.message_type', 1)",
                   QStringList{"Odd", "Photo", "New"}},
        HostileRow{"LastMessageOfFiveMegabytes", storedLongText("last_message", kHugeText),
                   QStringList{"Odd", longTextCutTo(MemberText::kLineBound), "5 minutes ago", "New"}},
        HostileRow{"NameOfFiveMegabytes", storedLongText("user_fullname", kHugeText),
                   QStringList{"a", "Hi", "5 minutes ago", "New"}},
        HostileRow{"NestedDeeperThanTheStoreReads", storedJson("last_message", nestedLists(70)),
                   std::nullopt}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
