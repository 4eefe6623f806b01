#include "app/platform/document_database.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A message that another program wrote in a shape of its own: `data` is the SQL that stores it over a
// text "Odd one" from anna. Shown, it reads as sent just now.
struct HostileMessage {
    const char *name;
    QString data;
    bool shown;
};

class HostileMessageTest : public ChatTest, public ::testing::WithParamInterface<HostileMessage> {};

TEST_P(HostileMessageTest, TheChatShowsTheMessagesBesideIt) {
    annaSends("Hi Mia");
    blockingWait(DocumentDatabase::instance()
                     .doc("Messages/me/anna/odd")
                     .set({{"user_id", "anna"},
                           {"message_type", "text"},
                           {"message_text", "Odd one"},
                           {"message_img_link", ""}}));
    editStoredDocument(cloudDir_.path(), "Messages/me/anna", "odd", GetParam().data);
    annaSends("Dinner tonight?");
    openChat();

    ASSERT_TRUE(spinUntil([this] {
        return shownTexts().contains("Hi Mia") && shownTexts().contains("Dinner tonight?");
    })) << shownTexts().join(", ").toStdString();
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(shownTexts().contains("Odd one"), GetParam().shown);
    for (const ChatMessage *row : shownRows()) {
        if (row->fields().messageText == "Odd one") {
            EXPECT_EQ(row->fields().relativeTime, "just now");
        }
    }
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMessageTest,
    ::testing::Values(
        HostileMessage{"TimeIsText", "json_set(data, '$.timestamp', 'yesterday')", true},
        HostileMessage{"TimeAtTheEndOfTime",
                       "json_set(data, '$.timestamp', json('" + storedTime("9223372036854775807") + "'))",
                       true},
        HostileMessage{"TimeAHundredYearsAhead",
                       "json_set(data, '$.timestamp', json('" + storedTime("4900000000") + "'))", true},
        HostileMessage{"NestedDeeperThanTheStoreReads",
                       "json_set(data, '$.message_text', json('" + nestedLists(70) + "'))", false}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
