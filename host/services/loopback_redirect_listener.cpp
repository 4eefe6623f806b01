/*
 * Waits on a loopback port for the browser's redirect and answers it with a short page. listen
 * binds a port the system chooses and hands each connection's data to answer, which reads only the
 * request line, answers 404 to any path but the root, and emits redirected with the query of the
 * first root request only.
 */
#include "host/services/loopback_redirect_listener.h"

#include <QTcpSocket>
#include <QUrl>

namespace {

// A request line longer than this is no redirect of ours.
constexpr qint64 kMaxRequestLine = 16384;

constexpr char kReturnPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Vemora</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
    "<h1>Vemora</h1><p>You can close this page and return to Vemora.</p></body></html>";

void respond(QTcpSocket *socket, const QByteArray &status, const QByteArray &body) {
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Written out now: the listener may be gone before the next turn of the loop.
    socket->flush();
    socket->disconnectFromHost();
}

} // namespace

bool LoopbackRedirectListener::listen() {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    return m_server.listen(QHostAddress::LocalHost);
}

QString LoopbackRedirectListener::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackRedirectListener::answer(QTcpSocket *socket) {
    if (!socket->canReadLine()) {
        // Waits for a whole request line, but drops a connection that sent more than 16384 bytes
        // without one.
        if (socket->bytesAvailable() > kMaxRequestLine)
            socket->abort();
        return;
    }
    // "GET /?code=...&state=... HTTP/1.1"; the headers that follow tell us nothing we need.
    const QList<QByteArray> requestLine = socket->readLine(kMaxRequestLine).trimmed().split(' ');
    // The header bytes that follow must not call answer again for this socket.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // "GET /?code=x&state=y HTTP/1.1" splits into three parts; any other method or shape gives an
    // empty URL, whose empty path is answered 404, as is /favicon.ico.
    const QUrl target = requestLine.size() == 3 && requestLine[0] == "GET"
                            ? QUrl(QString::fromLatin1(requestLine[1]))
                            : QUrl();
    if (target.path() != QLatin1String("/")) {
        respond(socket, "404 Not Found", {});
        return;
    }
    respond(socket, "200 OK", kReturnPage);
    // A repeated redirect, as from a reload, still gets the page but is not reported again.
    if (m_redirected)
        return;
    m_redirected = true;
    emit redirected(QUrlQuery(target));
}
