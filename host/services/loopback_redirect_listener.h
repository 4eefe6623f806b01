#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrlQuery>

class QTcpSocket;

// Where the browser lands at the end of an authorization: a small HTTP server on 127.0.0.1 that takes the
// query of the first request to its root and answers the browser with a page sending the member back to
// the program. Other requests (a browser's icon look-up) get "not found".
class LoopbackRedirectListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Listens on a free port; false when none could be had.
    bool listen();
    // The address to hand the authorization server: "http://127.0.0.1:<port>".
    QString redirectUri() const;

signals:
    // Emitted once, after the browser has had its page.
    void redirected(const QUrlQuery &query);

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    bool m_redirected = false;
};
