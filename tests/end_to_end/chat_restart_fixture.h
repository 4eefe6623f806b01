#pragma once

#include "tests/end_to_end/chat_on_server.h"
#include "tests/end_to_end/chat_peer_process.h"

#include <QList>
#include <QPair>

#include <optional>

namespace vemora::testing {

using Sent = QPair<QString, SendOutcome>;

// Mia's chat with Anna on a fresh database of the test process's server, and Anna's program, another
// process, on the same database with her chat with Mia open.
class ChatRestartTest : public ChatOnServerTest {
protected:
    QByteArray serverAddress() override;
    void SetUp() override;
    void TearDown() override;

    // Both send at once: "Mia <label>" here and "Anna <label>" in Anna's program; their fates are kept.
    void bothSend(const QString &label);
    SendOutcome annasOutcome();

    QByteArray address_;
    std::optional<ChatPeerProcess> anna_;
    QList<Sent> mias_;
    QList<Sent> annas_;
};

} // namespace vemora::testing
