/*
 * Sets up each restart test on a fresh database that this process's chat and Anna's separate
 * program share, waits for her "ready", and keeps both members' send fates in order.
 */
#include "tests/end_to_end/chat_restart_fixture.h"

#include "tests/support/postgres_server.h"

namespace vemora::testing {

QByteArray ChatRestartTest::serverAddress() {
    address_ = QByteArray::fromStdString(PostgresServer::shared().freshDatabase().uri());
    return address_;
}

void ChatRestartTest::SetUp() {
    ChatOnServerTest::SetUp();
    openChat();
    anna_.emplace(address_);
    ASSERT_EQ(anna_->answer(), "ready");
}

void ChatRestartTest::TearDown() {
    anna_.reset();
    ChatOnServerTest::TearDown();
}

void ChatRestartTest::bothSend(const QString &label) {
    const QString mine = "Mia " + label;
    const QString hers = "Anna " + label;
    // Anna's command goes out before Mia's send, so both are under way together; her answer is
    // read only after Mia's send has returned.
    anna_->tell("send " + hers);
    mias_.append({mine, send(mine)});
    annas_.append({hers, annasOutcome()});
}

SendOutcome ChatRestartTest::annasOutcome() {
    const QString answer = anna_->answer();
    return {fateNamed(answer.section('\t', 0, 0)), answer.section('\t', 1)};
}

} // namespace vemora::testing
