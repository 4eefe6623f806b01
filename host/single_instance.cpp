#include "host/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

// Long enough for a copy whose window is busy painting; short enough that the second copy's start does
// not seem to hang.
constexpr int kReachWaitMs = 2000;
constexpr char kForward[] = "forward\n";

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains('\n'))
                    emit forwardRequested();
            });
        }
    });
}

// The name of the folder as it resolves, so that two spellings of one folder meet; hashed, as a socket's
// name has a short limit.
QString SingleInstance::serverName(const QString &deviceFolder) {
    const QByteArray folder = QDir(deviceFolder).canonicalPath().toUtf8();
    return QStringLiteral("vemora-") +
           QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32));
}

void SingleInstance::listen(const QString &name) {
    // A socket left by a copy that crashed; the lock says no running copy owns it.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(name);
}

SingleInstance::Claim SingleInstance::claim(const QString &deviceFolder) {
    QDir().mkpath(deviceFolder);
    auto lock = std::make_unique<QLockFile>(QDir(deviceFolder).filePath(QStringLiteral("vemora.lock")));
    // A lock is stale only when the copy that took it is gone, however long it has run.
    lock->setStaleLockTime(0);
    const QString name = serverName(deviceFolder);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        listen(name);
        return Claim::Held;
    }
    // A folder that cannot hold a lock at all is no sign of another copy; its other uses say what is wrong.
    if (lock->error() != QLockFile::LockFailedError)
        return Claim::Held;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kReachWaitMs))
        return Claim::HeldElsewhere;
    socket.write(kForward);
    const bool told = socket.waitForBytesWritten(kReachWaitMs);
    socket.disconnectFromServer();
    return told ? Claim::Forwarded : Claim::HeldElsewhere;
}
