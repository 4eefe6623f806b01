/*
 * Checks that a notice whose stored data was rewritten into a malformed shape leaves the rest of
 * the list working. Each case stores three notices, then rewrites the middle one through
 * editStoredDocument with the case's SQL expression over its data. It then opens the list and
 * compares which entries the state holds and what the odd row shows. The notices before and after
 * it must still show with their relative times, the oldest one after scrolling to the end. No
 * uncaught errors or crash reasons may be recorded.
 */
#include "app/screens/notifications/notifications_state.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/lazy_list.h"
#include "tests/notifications/notifications_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

#include <optional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A notice that another program wrote in a shape of its own: `data` is the SQL that stores it over an
// unread like "Odd one" from Anna Lee five minutes ago. `shown` is what its row shows; none when the
// list leaves it out.
struct HostileNotice {
    const char *name;
    QString data;
    std::optional<QStringList> shown;
};

class HostileNoticeTest : public NotificationsTest, public ::testing::WithParamInterface<HostileNotice> {};

TEST_P(HostileNoticeTest, TheListShowsTheNoticesBesideIt) {
    putNotice({"before", "visit", "ben", "Ben Park", "Ben visited you", false, 10});
    putNotice({"odd", "like", "anna", "Anna Lee", "Odd one", false, 5});
    putNotice({"after", "message", "ben", "Ben Park", "Hello there", false, 1});
    // Rewrites odd's stored document with the case's expression, after all three are stored and
    // before the list reads them.
    editStoredDocument(cloudDir_.path(), "Notifications", "odd", GetParam().data);
    openList();

    QStringList listed;
    // The ids come from the state's entries rather than from rows, so a notice the list left out
    // is caught even if no row was built.
    for (const NotificationEntry &entry : screen_->state().entries())
        listed.append(entry.id);
    // Sorted, so the comparison does not depend on the order the list shows them in.
    listed.sort();
    const std::optional<QStringList> &shown = GetParam().shown;
    // A case without expected texts expects the list to leave odd out altogether.
    EXPECT_EQ(listed, shown ? QStringList({"after", "before", "odd"}) : QStringList({"after", "before"}));
    NotificationTile *after = rowOf("after");
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(visibleTexts(after).contains("Hello there\na minute ago"));
    if (shown) {
        NotificationTile *odd = rowOf("odd");
        ASSERT_NE(odd, nullptr);
        // The failure message is cut to 400 characters, since a case may hold a five-megabyte
        // text.
        EXPECT_EQ(visibleTexts(odd), *shown) << visibleTexts(odd).join("|").left(400).toStdString();
    }
    // A tall row above it pushes the oldest notice down: it shows at the end of the list.
    auto *list = screen_->findChild<toolkit::LazyList *>();
    NotificationTile *before = nullptr;
    // Scrolling again on every try reaches the end even if the range has grown since the last one.
    ASSERT_TRUE(spinUntil([&] {
        list->scrollTo(list->maximum());
        for (NotificationTile *row : rows()) {
            if (row->entry().id == "before" && row->isVisible())
                before = row;
        }
        return before != nullptr;
    }));
    EXPECT_TRUE(visibleTexts(before).contains("Ben visited you\n10 minutes ago"));
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
    EXPECT_TRUE(crashReasons().isEmpty()) << crashReasons().join('\n').toStdString();
}

// What odd's row shows when its time cannot be read: the sender's first word, the message with no
// time line, and the New badge.
const QStringList kWithoutTime{"Anna", "Odd one", "New"};

// Times that are out of range or are text keep the row but drop its time. A missing time or
// receiver, or nesting too deep, drops the notice. A message, name or read flag of the wrong type
// blanks only that part. A huge message is cut to MemberText::kPassageBound, and a huge name shows
// as a.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileNoticeTest,
    ::testing::Values(
        HostileNotice{"TimeAtTheEndOfTime", storedJson("timestamp", storedTime("9223372036854775807")),
                      kWithoutTime},
        HostileNotice{"TimePastTheYear9999", storedJson("timestamp", storedTime("253402300800")),
                      kWithoutTime},
        HostileNotice{"TimeAtTheStartOfTime", storedJson("timestamp", storedTime("-9223372036854775808")),
                      kWithoutTime},
        HostileNotice{"TimeAHundredYearsAhead", storedJson("timestamp", storedTime("4900000000")),
                      QStringList{"Anna", "Odd one\njust now", "New"}},
        HostileNotice{"TimeIsText", "json_set(data, '$.timestamp', 'yesterday')", kWithoutTime},
        HostileNotice{"WithoutItsTime", "json_remove(data, '$.timestamp')", std::nullopt},
        HostileNotice{"WithoutItsReceiver", "json_remove(data, '$.n_receiver_id')", std::nullopt},
        HostileNotice{"MessageIsAList", storedJson("n_message", "[\"Odd one\"]"),
                      QStringList{"Anna", "\n5 minutes ago", "New"}},
        HostileNotice{"SenderNameIsANumber", "json_set(data, '$.n_sender_fullname', 7)",
                      QStringList{"Odd one\n5 minutes ago", "New"}},
        HostileNotice{"ReadIsText", "json_set(data, '$.n_read', 'no')",
                      QStringList{"Anna", "Odd one\n5 minutes ago"}},
        HostileNotice{
            "MessageOfFiveMegabytes", storedLongText("n_message", kHugeText),
            QStringList{"Anna", longTextCutTo(MemberText::kPassageBound) + "\n5 minutes ago", "New"}},
        HostileNotice{"SenderNameOfFiveMegabytes", storedLongText("n_sender_fullname", kHugeText),
                      QStringList{"a", "Odd one\n5 minutes ago", "New"}},
        HostileNotice{"NestedDeeperThanTheStoreReads", storedJson("n_message", nestedLists(70)),
                      std::nullopt}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
