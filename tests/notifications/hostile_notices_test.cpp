#include "tests/notifications/notifications_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A notice that another program wrote in a shape of its own: `data` is the SQL that stores it over a
// notice "odd" to me.
struct HostileNotice {
    const char *name;
    QString data;
    bool shown;
};

class HostileNoticeTest : public NotificationsTest, public ::testing::WithParamInterface<HostileNotice> {};

TEST_P(HostileNoticeTest, TheListShowsTheNoticesBesideIt) {
    putNotice({"old", "like", "anna", "Anna", "first", false, 30});
    putNotice({"odd", "like", "anna", "Anna", "odd one", false, 20});
    putNotice({"newer", "visit", "ben", "Ben", "second", false, 10});
    editStoredDocument(cloudDir_.path(), "Notifications", "odd", GetParam().data);
    openList();

    ASSERT_TRUE(spinUntil([&] { return rowOf("old") && rowOf("newer"); }));
    EXPECT_EQ(rowOf("odd") != nullptr, GetParam().shown);
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileNoticeTest,
    ::testing::Values(
        HostileNotice{"TimeAtTheEndOfTime",
                      "json_set(data, '$.timestamp', json('" + storedTime("9223372036854775807") + "'))",
                      true},
        HostileNotice{"TimeBeforeTheFirstYear",
                      "json_set(data, '$.timestamp', json('" + storedTime("-9223372036854775807") + "'))",
                      true},
        HostileNotice{"TimeIsText", "json_set(data, '$.timestamp', 'today')", true},
        HostileNotice{"NestedDeeperThanTheStoreReads",
                      "json_set(data, '$.n_message', json('" + nestedLists(70) + "'))", false}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
