// The other member, Anna, in a process of her own: her chat with Mia on the server that
// VEMORA_PEER_CLOUD_URL names, driven by one command a line on standard input. Each command is answered
// with one line "peer: <answer>" on standard output:
//   send <text>   types and sends the text; answers "<fate>\t<message bar>" (see SendFate)
//   shows <text>  waits a bounded time for the text in her chat; answers "shown" or "missing"
//   shot <file>   saves a picture of her window; answers "shot"
//   quit          answers "bye" and ends, as does the end of the input
// It answers "ready" once her chat is open.

#include "tests/end_to_end/chat_on_server.h"

#include <QSocketNotifier>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace vemora::testing {
namespace {

// The lines of standard input as they come, read without holding up the event loop.
class InputLines {
public:
    InputLines()
        : notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            char chunk[4096];
            const ssize_t read = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (read <= 0) {
                ended_ = true;
                notifier_.setEnabled(false);
                return;
            }
            buffer_.append(chunk, read);
        });
    }

    // The next whole line, waiting at most `timeoutMs`; nothing once the input ended or nothing came.
    std::optional<QString> next(int timeoutMs) {
        spinUntil([this] { return ended_ || buffer_.contains('\n'); }, timeoutMs);
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QString line = QString::fromUtf8(buffer_.left(end));
        buffer_.remove(0, end + 1);
        return line;
    }

private:
    QSocketNotifier notifier_;
    QByteArray buffer_;
    bool ended_ = false;
};

void answer(const QString &text) {
    std::printf("peer: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

class ChatMemberPeer : public ChatOnServerTest {
protected:
    QByteArray serverAddress() override { return qgetenv("VEMORA_PEER_CLOUD_URL"); }

    void SetUp() override {
        ChatOnServerTest::SetUp();
        std::swap(self_, peer_);
        holdMember(storedMember(self_));
        openChat(peer_);
    }
};

TEST_F(ChatMemberPeer, AnswersCommands) {
    InputLines input;
    answer("ready");
    // A test that forgets its peer leaves it waiting a bounded time only.
    while (const std::optional<QString> line = input.next(120000)) {
        const QString command = line->section(' ', 0, 0);
        const QString text = line->section(' ', 1);
        if (command == "send") {
            const SendOutcome outcome = send(text);
            answer(fateName(outcome.fate) + '\t' + outcome.bar);
        } else if (command == "shows") {
            answer(spinUntil([&] { return shownTexts().contains(text); }, 30000) ? "shown" : "missing");
        } else if (command == "shot") {
            spinUntil([] { return false; }, 400); // what is pending is drawn
            root_->grab().save(text);
            answer("shot");
        } else if (command == "quit") {
            answer("bye");
            return;
        }
    }
}

} // namespace
} // namespace vemora::testing
