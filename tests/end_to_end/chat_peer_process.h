#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace vemora::testing {

// The other member's program (chat_member_peer) on the server at `address`, told what to do a line at a
// time while this process goes on.
class ChatPeerProcess {
public:
    explicit ChatPeerProcess(const QByteArray &address);
    // Tells it to quit, and waits a bounded time for it to go.
    ~ChatPeerProcess();
    ChatPeerProcess(const ChatPeerProcess &) = delete;
    ChatPeerProcess &operator=(const ChatPeerProcess &) = delete;

    void tell(const QString &command);
    // Its next answer, waiting a bounded time; empty when none came.
    QString answer();
    QString ask(const QString &command) {
        tell(command);
        return answer();
    }

private:
    QProcess process_;
    QByteArray output_;
};

} // namespace vemora::testing
