#include "app/widgets/app_bar.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/table_cases.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QToolButton>

#include <functional>
#include <memory>
#include <utility>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A step of a send that the store is slow to answer.
struct HeldStep {
    const char *name;
    std::function<bool(const engine::MethodCall &call)> isStep;
    QString failureBar; // what the member is told when the step fails after the chat closed
};

std::function<bool(const engine::MethodCall &call)> queryOf(const char *collection) {
    return [collection](const engine::MethodCall &call) {
        return call.method == cloud::method::kQuery &&
               call.arguments.toMap().value(cloud::key::kQuery).toMap().value(cloud::key::kCollection) ==
                   QLatin1String(collection);
    };
}

bool isMembersCopy(const engine::MethodCall &call) {
    return call.method == cloud::method::kAdd &&
           QJsonDocument::fromVariant(call.arguments).toJson().contains("Messages/me/anna");
}

class LeftSendTest : public ChatTest, public ::testing::WithParamInterface<HeldStep> {
protected:
    // Sends a text, holds the chosen step of the send and leaves the chat before the store answers.
    void sendThenLeave() {
        openChat();
        ASSERT_TRUE(spinUntil([this] { return chat_->state().isPeerBlocked().has_value(); }));
        // Only the first such call: the send may take the same step again later.
        auto first = std::make_shared<bool>(true);
        holdCalls(
            channels::kDocumentDatabase,
            [isStep = GetParam().isStep, first](const engine::MethodCall &call) {
                return isStep(call) && std::exchange(*first, false);
            },
            held_);
        type("See you at eight");
        pressSend();
        ASSERT_TRUE(spinUntil([this] { return held_->count() == 1; }));
        tap(chat_->findChild<AppBar *>()->backButton());
        // Deleted, with its state, before the store answers.
        ASSERT_TRUE(spinUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return chat_.isNull();
        }));
    }

    std::shared_ptr<HeldCalls> held_ = std::make_shared<HeldCalls>();
};

// The send goes on without its chat: both copies and the notice are stored once the store answers.
TEST_P(LeftSendTest, IsStoredOnceTheStoreAnswers) {
    sendThenLeave();
    held_->passOn();
    ASSERT_TRUE(spinUntil([] { return countOf("Notifications") == 1; }));
    for (const QString copy : {"Messages/me/anna", "Messages/anna/me"}) {
        const QList<QVariantMap> messages = documents(copy);
        ASSERT_EQ(messages.size(), 1) << copy.toStdString();
        EXPECT_EQ(messages[0].value("message_text"), "See you at eight");
    }
    EXPECT_TRUE(messageBarText().isEmpty());
}

// A send that fails after its chat closed is told in a red bar on the screen the member is on.
TEST_P(LeftSendTest, ThatFailsIsToldOnTheScreenShown) {
    sendThenLeave();
    QWidget *shown = top();
    held_->refuse();
    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), GetParam().failureBar);
    EXPECT_EQ(top(), shown);
    EXPECT_EQ(countOf("Messages/anna/me"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LeftSendTest,
    ::testing::Values(HeldStep{"TheBlockCheck", queryOf("BlockedUsers"),
                               "Something went wrong. Please try again."},
                      HeldStep{"ThePeerLookUp", queryOf("Users"), "Something went wrong. Please try again."},
                      HeldStep{"TheMembersCopy", isMembersCopy, "Failed to send message. Please try again."}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
