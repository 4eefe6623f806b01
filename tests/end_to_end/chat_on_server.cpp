#include "tests/end_to_end/chat_on_server.h"

#include <QPlainTextEdit>

#include <stdexcept>

namespace vemora::testing {

QString fateName(SendFate fate) {
    switch (fate) {
    case SendFate::Stored:
        return QStringLiteral("stored");
    case SendFate::GivenBack:
        return QStringLiteral("back");
    case SendFate::Lost:
        break;
    }
    return QStringLiteral("lost");
}

SendFate fateNamed(const QString &name) {
    for (SendFate fate : {SendFate::Stored, SendFate::GivenBack})
        if (fateName(fate) == name)
            return fate;
    return SendFate::Lost;
}

bool isSendFailureBar(const QString &text) {
    return text == QLatin1String("Failed to send message. Please try again.") ||
           text == QLatin1String("Something went wrong. Please try again.");
}

void ChatOnServerTest::SetUp() {
    environment_.set("VEMORA_CLOUD_URL", serverAddress());
    ChatTest::SetUp();
    // Before the chat's first live query makes its index on the fresh database: a reader thread that
    // opens its connection while an index is being made deadlocks with it on the server, where opening
    // waits for the schema's lock that the maker holds and the making waits for the opening's transaction.
    readOnEveryThread();
}

void ChatOnServerTest::startSending(const QString &text) {
    chat_->textField()->clear();
    type(text);
    pressSend();
}

SendOutcome ChatOnServerTest::fateOf(const QString &text) {
    const QString peersCopy = "Messages/" + peer_ + "/" + self_;
    const auto inPeersCopy = [&] {
        try {
            for (const QVariantMap &message : documents(peersCopy))
                if (message.value("message_text") == text)
                    return true;
        } catch (const std::exception &) {
            // The server is away: not there yet.
        }
        return false;
    };
    // Alone, or on a line of its own after texts that came back before it.
    const auto givenBack = [&] { return chat_->textField()->toPlainText().split('\n').contains(text); };
    // Long enough for a read that waits for a connection to give up.
    spinUntil([&] { return givenBack() || inPeersCopy(); }, 20000);
    if (givenBack())
        return {SendFate::GivenBack, messageBarText()};
    return {inPeersCopy() ? SendFate::Stored : SendFate::Lost, {}};
}

} // namespace vemora::testing
