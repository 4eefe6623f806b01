/*
 * Checks that a call started on an API object finishes its work after that object has been closed.
 * Each case's start runs one call through startThenClose with the API type named in the case and
 * gives back an OrphanedCall. The test waits for that call's work, then polls the case's finished
 * check for the effect the call should leave. The fixture stores "zoe" and "me", holds "me", keeps
 * the ids a users page gives, and owns the manual clock passed to the country chat case.
 */
#include "app/api/conversations_api.h"
#include "app/api/country_chat_api.h"
#include "app/api/messages_api.h"
#include "app/api/users_api.h"
#include "app/platform/field_value.h"
#include "tests/api_chat/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/closing_owner.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

using namespace vemora::testing;

// Declared first because the Call alias below needs the type, and the class itself then derives
// from WithParamInterface<Call>.
class OutlivedChatOwnerTest;

using Call = OutlivedCall<OutlivedChatOwnerTest>;

// The signed-in member "me" and the member "zoe", who sorts after her in discovery.
class OutlivedChatOwnerTest : public ApiChatTest, public ::testing::WithParamInterface<Call> {
public:
    using ApiChatTest::document;
    using ApiChatTest::documents;
    using ApiChatTest::put;

    // Both members are stored so the users page has someone to give, and only "me" is held.
    void SetUp() override {
        ApiChatTest::SetUp();
        putMember(memberDocument("zoe"));
        putMember(memberDocument("me"));
        holdMember(memberDocument("me"));
    }

    // Keeps the ids of the members that `reading` gives.
    QCoro::Task<> noteIds(QCoro::Task<QList<DocumentSnapshot>> reading) {
        for (const DocumentSnapshot &member : co_await std::move(reading))
            ids_.append(member.id());
    }
    const QStringList &ids() const { return ids_; }
    ManualClock &clock() { return clock_; }

private:
    // Filled by noteIds; it lives in the fixture so the result survives the closed UsersApi.
    QStringList ids_;
    // Passed to CountryChatApi, so its mute check reads a time the test controls.
    ManualClock clock_;
};

// A text message from "me", planted in a chat copy before deleteChat runs.
void putMessage(OutlivedChatOwnerTest &t, const QString &path) {
    t.put(path, {{"user_id", "me"}, {"message_type", "text"}, {"message_text", "hello"}});
}

// Each entry gives a name, a start that sets up data and begins one call, and a check that the
// call's effect has landed.
const Call kOutlivedCalls[] = {
    {"UsersApi",
     [](OutlivedChatOwnerTest &t) {
         // The ascending page seen by "me" must hold "zoe" alone.
         return startThenClose<UsersApi>([&t](UsersApi &users) { return t.noteIds(users.getAscUsers()); });
     },
     [](OutlivedChatOwnerTest &t) { return t.ids() == QStringList{"zoe"}; }},
    {"MessagesApiSaveMessage",
     [](OutlivedChatOwnerTest &) {
         return startThenClose<MessagesApi>([](MessagesApi &messages) {
             return messages.saveMessage("me", "", true, "zoe", "me", "hello", "text", "Zoe", "");
         });
     },
     [](OutlivedChatOwnerTest &t) {
         // One message in the member's copy and her row about Zoe, both written by the single
         // saveMessage.
         return t.documents("Messages/me/zoe").size() == 1 &&
                t.document("Connections/me/Conversations/zoe").exists();
     }},
    {"MessagesApiDeleteChat",
     [](OutlivedChatOwnerTest &t) {
         putMessage(t, "Messages/me/zoe/m1");
         putMessage(t, "Messages/zoe/me/m1");
         t.put("Connections/me/Conversations/zoe", {{"user_id", "zoe"}});
         return startThenClose<MessagesApi>(
             [](MessagesApi &messages) { return messages.deleteChat("zoe", true); });
     },
     [](OutlivedChatOwnerTest &t) {
         // isDoubleDel is true, so both copies are emptied and the member's row goes.
         return t.documents("Messages/me/zoe").isEmpty() && t.documents("Messages/zoe/me").isEmpty() &&
                !t.document("Connections/me/Conversations/zoe").exists();
     }},
    {"ConversationsApi",
     [](OutlivedChatOwnerTest &t) {
         t.put("Connections/me/Conversations/zoe", {{"user_id", "zoe"}});
         t.put("Connections/zoe/Conversations/me", {{"user_id", "me"}});
         return startThenClose<ConversationsApi>(
             [](ConversationsApi &rows) { return rows.deleteConversation("zoe", true); });
     },
     [](OutlivedChatOwnerTest &t) {
         return !t.document("Connections/me/Conversations/zoe").exists() &&
                !t.document("Connections/zoe/Conversations/me").exists();
     }},
    {"CountryChatApi",
     [](OutlivedChatOwnerTest &t) {
         // A mute that has ended: the send reads the clock to know.
         const qint64 ended = t.clock().now().toMSecsSinceEpoch() / 1000 - 60;
         // The mute ended 60 seconds before the clock's now, given in whole seconds with no
         // nanoseconds, so the send must pass the mute check.
         t.put("CountryChatMutes/me_TH", {{"muted_until", QVariant::fromValue(Timestamp{ended, 0})}});
         return startThenClose<CountryChatApi>(
             [](CountryChatApi &rooms) { return rooms.sendMessage("TH", "hello", "me", "Mia Chan", ""); },
             t.clock());
     },
     [](OutlivedChatOwnerTest &t) { return t.documents("CountryChatMessages/TH/messages").size() == 1; }},
};

TEST_P(OutlivedChatOwnerTest, TheWorkFinishesAfterItsOwnerHasGone) {
    OrphanedCall call = GetParam().start(*this);
    // Waits for the work that the closed owner left running.
    blockingWait(std::move(call.work));
    // The effect may still be landing after the work has finished, so the check is polled.
    EXPECT_TRUE(spinUntil([&] { return GetParam().finished(*this); }));
}

INSTANTIATE_TEST_SUITE_P(DataAccess, OutlivedChatOwnerTest, ::testing::ValuesIn(kOutlivedCalls),
                         vemora::testing::caseName);

} // namespace
