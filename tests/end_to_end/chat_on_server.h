#pragma once

#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/environment.h"

#include <QByteArray>
#include <QString>

namespace vemora::testing {

// What became of a text a member sent.
enum class SendFate {
    Stored,    // it is in the peer's copy of the chat
    GivenBack, // the composer holds it again
    Lost,      // neither, within the wait
};

struct SendOutcome {
    SendFate fate;
    QString bar; // the message bar showing when it came back
};

QString fateName(SendFate fate);
SendFate fateNamed(const QString &name);

// The texts of the message bars a failed send shows.
bool isSendFailureBar(const QString &text);

// The chat of `self_` with `peer_`, with the cloud on a PostgreSQL server as a deployment sets it (the
// address in VEMORA_CLOUD_URL).
class ChatOnServerTest : public ChatTest {
protected:
    void SetUp() override;
    // The address of the server's database, asked before the program starts.
    virtual QByteArray serverAddress() = 0;

    // Types `text` and sends it as the member does; a text given back before is set aside first (its fate
    // was taken when it came back).
    void startSending(const QString &text);
    // Waits a bounded time for the fate of a text sent.
    SendOutcome fateOf(const QString &text);
    SendOutcome send(const QString &text) {
        startSending(text);
        return fateOf(text);
    }

    QString self_ = QStringLiteral("me");
    QString peer_ = QStringLiteral("anna");
    Environment environment_;
};

} // namespace vemora::testing
