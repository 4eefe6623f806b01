/*
 * Tests ConversationsTabState on its own, with no tab and no widgets. One test calls listen and
 * checks that rows come newest first and that rowsStepped names the last row once a second row
 * arrives. The parameterised test calls open on a row and checks the returned member, the rows
 * left over, both chat copies and the read mark.
 */
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/conversations/conversations_tab_state.h"
#include "tests/conversations/conversations_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QSignalSpy>

#include <memory>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The tab's state for "me", without a tab.
class ConversationsStateTest : public ConversationsTest {
protected:
    // The state is built after the base setup has run, so it uses the user model of the signed-in
    // member that the setup prepared.
    void SetUp() override {
        ConversationsTest::SetUp();
        state_ = std::make_unique<ConversationsTabState>(UserModel::instance());
    }

    std::unique_ptr<ConversationsTabState> state_;
};

TEST_F(ConversationsStateTest, TheLiveRowsComeNewestFirstAndSayWhichWasLast) {
    putRow("anna", {{"timestamp", QVariant::fromValue(Timestamp{1, 0})}});
    // The spy is attached before listen() so that no emission can be missed.
    QSignalSpy stepped(state_.get(), &ConversationsTabState::rowsStepped);
    state_->listen();
    ASSERT_TRUE(spinUntil([this] { return state_->hasAnswered() && state_->rows().size() == 1; }));
    // The first answer, holding a single row, emits no rowsStepped.
    EXPECT_TRUE(stepped.isEmpty());

    putRow("ben");
    ASSERT_TRUE(spinUntil([this] { return state_->rows().size() == 2; }));
    EXPECT_EQ(state_->rows().first().id(), "ben");
    EXPECT_EQ(state_->rows().last().id(), "anna");
    ASSERT_FALSE(stepped.isEmpty());
    // The signal's second argument is the document path of the current last row. After ben
    // arrives, that row is anna's.
    EXPECT_EQ(stepped.last().at(1).toString(), "Connections/me/Conversations/anna");
}

struct OpenCase {
    const char *name;
    QString peer;
    bool opens;
    // The ids expected in me's conversations after open.
    QStringList rowsLeft;
};

class OpenStateTest : public ConversationsStateTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenStateTest, OpeningMarksTheRowReadAndGivesTheMemberOrCleansUp) {
    putChat(GetParam().peer);
    putRow(GetParam().peer);
    const DocumentReference row =
        DocumentDatabase::instance().doc("Connections/me/Conversations/" + GetParam().peer);
    // open returns the member when the chat can open, and an empty optional for a member with no
    // document.
    const std::optional<User> peer = blockingWait(state_->open(row, GetParam().peer));
    EXPECT_EQ(peer.has_value(), GetParam().opens);
    if (peer) {
        EXPECT_EQ(peer->userId, GetParam().peer);
    }
    EXPECT_EQ(ids("Connections/me/Conversations"), GetParam().rowsLeft);
    // Both chat copies are removed exactly when the chat does not open.
    EXPECT_EQ(ids("Messages/me/" + GetParam().peer).isEmpty(), !GetParam().opens);
    EXPECT_EQ(ids("Messages/" + GetParam().peer + "/me").isEmpty(), !GetParam().opens);
    if (GetParam().opens) {
        EXPECT_EQ(storedRow(GetParam().peer).value("message_read"), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenStateTest,
                         ::testing::Values(OpenCase{"PresentMember", "anna", true, {"anna"}},
                                           OpenCase{"GoneMember", "gone", false, {}}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
