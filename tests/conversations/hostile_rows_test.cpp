#include "tests/conversations/conversations_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A conversation row that another program wrote in a shape of its own: `data` is the SQL that stores
// it over my row about cara.
struct HostileRow {
    const char *name;
    QString data;
    bool shown;
};

class HostileRowTest : public ConversationsTest, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(HostileRowTest, TheTabShowsTheRowsBesideIt) {
    putRow("anna");
    putRow("cara");
    putRow("ben");
    editStoredDocument(cloudDir_.path(), "Connections/me/Conversations", "cara", GetParam().data);
    openTab();

    // The announcement channel's row comes first.
    const int rows = GetParam().shown ? 4 : 3;
    ASSERT_TRUE(listShows(rows));
    QStringList names;
    for (int index = 1; index < rows; ++index)
        names.append(entryTexts(index).value(0));
    EXPECT_TRUE(names.contains("Anna") && names.contains("Ben")) << names.join(", ").toStdString();
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRowTest,
    ::testing::Values(
        HostileRow{"TimeAtTheEndOfTime",
                   "json_set(data, '$.timestamp', json('" + storedTime("9223372036854775807") + "'))", true},
        HostileRow{"TimeIsText", "json_set(data, '$.timestamp', 'today')", true},
        HostileRow{"NestedDeeperThanTheStoreReads",
                   "json_set(data, '$.last_message', json('" + nestedLists(70) + "'))", false}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
