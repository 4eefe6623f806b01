/*
 * Starts the peer program as a child process with the server address in its environment, sends it
 * commands one per line and reads back its answers. answer() gathers standard output and skips
 * every line without the answer mark. It returns the rest of the first marked line, or an empty
 * string. The destructor asks the peer to quit, waits for it, and kills it if it lingers.
 */
#include "tests/end_to_end/chat_peer_process.h"

#include "tests/support/spin_until.h"

#include <QProcessEnvironment>

#include <optional>

namespace vemora::testing {
namespace {

constexpr char kAnswerMark[] = "peer: ";
// The sanitizer build starts a program slowly, and a send waits for its fate up to 20 s.
constexpr int kAnswerWaitMs = 60000;

} // namespace

ChatPeerProcess::ChatPeerProcess(const QByteArray &address) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEMORA_PEER_CLOUD_URL", QString::fromUtf8(address));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program path comes from the CHAT_MEMBER_PEER macro. Standard error is forwarded to this
    // process's own, while standard output is kept for answer() to read.
    process_.start(QStringLiteral(CHAT_MEMBER_PEER), {});
}

ChatPeerProcess::~ChatPeerProcess() {
    tell("quit");
    process_.closeWriteChannel();
    // Closing the write channel ends the peer's input, which ends its loop even if "quit" went
    // unread. After 20 s the peer is killed, and a last wait collects it.
    if (!process_.waitForFinished(20000))
        process_.kill();
    process_.waitForFinished(5000);
}

void ChatPeerProcess::tell(const QString &command) {
    process_.write((command + '\n').toUtf8());
}

QString ChatPeerProcess::answer() {
    const auto nextAnswer = [this]() -> std::optional<QString> {
        for (;;) {
            const qsizetype end = output_.indexOf('\n');
            if (end < 0)
                return std::nullopt;
            const QByteArray line = output_.left(end);
            output_.remove(0, end + 1);
            // The rest is the test framework's own report.
            if (line.startsWith(kAnswerMark))
                return QString::fromUtf8(line.mid(qstrlen(kAnswerMark)));
        }
    };
    std::optional<QString> found;
    spinUntil(
        [&] {
            output_.append(process_.readAllStandardOutput());
            // Once an answer is found, no more lines are taken, so later answers stay buffered in
            // output_ for the next call.
            if (!found)
                found = nextAnswer();
            return found.has_value() || process_.state() == QProcess::NotRunning;
        },
        kAnswerWaitMs);
    // An empty string means no marked line came within the wait or the peer stopped first.
    return found.value_or(QString());
}

} // namespace vemora::testing
