#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

class QTcpSocket;

// An authorization server of our own on 127.0.0.1. GET /authorize checks the request and redirects the
// browser to the program with a fresh code (the member consenting, or not); POST /token exchanges a code
// for an ID token only with the PKCE verifier of its challenge.
class GoogleSignInPeer : public QObject {
    Q_OBJECT
public:
    explicit GoogleSignInPeer(QString clientId);

    QUrl authorizationEndpoint() const;
    QUrl tokenEndpoint() const;

    // How the member and the server behave.
    bool declines = false;
    QString redirectError;
    QString forgedState;
    bool refusesCode = false;
    QJsonObject claims;

    // What the peer saw and gave.
    QUrlQuery authorizationRequest;
    QString issuedCode;
    QString receivedVerifier;
    QString issuedIdToken;
    int exchanges = 0;

private:
    struct Answer {
        QByteArray status;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    void read(QTcpSocket *socket);
    Answer authorize(const QUrl &target);
    Answer exchange(const QByteArray &contentType, const QByteArray &body);
    QUrl endpoint(const char *path) const;

    QString clientId_;
    // Before the server: its sockets, closed as it goes, still take themselves out of it.
    QHash<QTcpSocket *, QByteArray> pending_;
    QHash<QString, QByteArray> challengeOfCode_;
    QTcpServer server_;
};
