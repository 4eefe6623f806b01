/*
 * Runs a minimal HTTP/1.1 authorization server on loopback for the sign-in tests. Bytes are
 * buffered per socket in pending_ until the head and a Content-Length body are complete. read()
 * then routes GET /authorize and POST /token, writes the Answer and closes the connection.
 * authorize() mints a code and stores its PKCE challenge in challengeOfCode_; exchange() takes
 * that entry out and issues an unsigned ID token built from claims. Public fields let a test make
 * the member decline or the server misbehave.
 */
#include "tests/google_sign_in/google_sign_in_peer.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {

// Unpadded base64url, the encoding used by S256 challenges and by JWT segments.
QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray json(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Header names match case-insensitively, and trimming drops the \r left by splitting on \n. An
// absent header gives an empty value, which reads as length 0.
QByteArray header(const QByteArray &head, const QByteArray &name) {
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

GoogleSignInPeer::GoogleSignInPeer(QString clientId)
    : clientId_(std::move(clientId)) {
    // On disconnect, the socket's partial buffer is dropped and the socket is deleted once control
    // returns to the event loop.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                pending_.remove(socket);
                socket->deleteLater();
            });
        }
    });
    // No port is given, so the system picks one and endpoint() reads it back.
    server_.listen(QHostAddress::LocalHost);
}

QUrl GoogleSignInPeer::endpoint(const char *path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(QLatin1String(path)));
}

QUrl GoogleSignInPeer::authorizationEndpoint() const {
    return endpoint("authorize");
}

QUrl GoogleSignInPeer::tokenEndpoint() const {
    return endpoint("token");
}

void GoogleSignInPeer::read(QTcpSocket *socket) {
    QByteArray &request = pending_[socket];
    request += socket->readAll();
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = request.left(headEnd);
    const QByteArray body = request.mid(headEnd + 4);
    // Waits for more data until the body reaches Content-Length. A bodiless GET has no such header
    // and proceeds as soon as the head is complete.
    if (body.size() < header(head, "content-length").toLongLong())
        return;
    // Splitting on spaces turns e.g. "GET /authorize?… HTTP/1.1" into the method and target.
    // value() is empty for missing parts, so a malformed line gets 404.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    const Answer answer = requestLine.value(0) == "GET" && target.path() == QLatin1String("/authorize")
                              ? authorize(target)
                          : requestLine.value(0) == "POST" && target.path() == QLatin1String("/token")
                              ? exchange(header(head, "content-type"), body)
                              : Answer{"404 Not Found", {}, {}};
    // Connection: close plus the disconnect below mean a socket carries one request.
    QByteArray response = "HTTP/1.1 " + answer.status +
                          "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                          "\r\nConnection: close\r\n";
    for (const auto &[name, value] : answer.headers)
        response += name + ": " + value + "\r\n";
    socket->write(response + "\r\n" + answer.body);
    socket->disconnectFromHost();
}

GoogleSignInPeer::Answer GoogleSignInPeer::authorize(const QUrl &target) {
    authorizationRequest = QUrlQuery(target);
    const QUrl redirectUri(authorizationRequest.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    QUrlQuery back;
    // Echoes the client's state unless a test forged one to trigger the client's state check.
    back.addQueryItem("state", forgedState.isEmpty()
                                   ? authorizationRequest.queryItemValue("state", QUrl::FullyDecoded)
                                   : forgedState);
    // declines wins over redirectError and yields access_denied; in either case no code is issued.
    if (declines || !redirectError.isEmpty()) {
        back.addQueryItem("error", declines ? QStringLiteral("access_denied") : redirectError);
    } else {
        // A slash and a plus, as real codes have, to show the escaping on both legs.
        issuedCode = QStringLiteral("4/grant+%1").arg(challengeOfCode_.size() + 1);
        // The challenge is kept under the code for exchange() to check. The number counts the
        // codes still outstanding, so the first code is "4/grant+1".
        challengeOfCode_.insert(issuedCode, authorizationRequest.queryItemValue("code_challenge").toLatin1());
        back.addQueryItem("code", QString::fromLatin1(QUrl::toPercentEncoding(issuedCode)));
    }
    QUrl location = redirectUri.resolved(QUrl("/"));
    location.setQuery(back);
    return {"302 Found", {{"Location", location.toEncoded()}}, {}};
}

GoogleSignInPeer::Answer GoogleSignInPeer::exchange(const QByteArray &contentType, const QByteArray &body) {
    const auto refuse = [](const char *error) {
        return Answer{"400 Bad Request",
                      {{"Content-Type", "application/json"}},
                      json({{"error", error}, {"error_description", "Refused by the test server"}})};
    };
    const QUrlQuery form(QString::fromLatin1(body));
    const auto field = [&form](const char *name) {
        return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    receivedVerifier = field("code_verifier");
    // take() removes the entry, so the code is consumed even if the request is refused below. An
    // unknown code gives an empty challenge, which never counts as proven.
    const QByteArray challenge = challengeOfCode_.take(field("code"));
    // S256: the base64url of the verifier's SHA-256 must equal the challenge sent to /authorize.
    const bool proven =
        !challenge.isEmpty() && base64Url(QCryptographicHash::hash(receivedVerifier.toLatin1(),
                                                                   QCryptographicHash::Sha256)) == challenge;
    // Request-shape errors are checked first, so a malformed request reports invalid_request even
    // when its code is also bad.
    if (contentType != "application/x-www-form-urlencoded" || field("grant_type") != "authorization_code" ||
        field("client_id") != clientId_ ||
        field("redirect_uri") != authorizationRequest.queryItemValue("redirect_uri", QUrl::FullyDecoded))
        return refuse("invalid_request");
    if (refusesCode || !proven)
        return refuse("invalid_grant");
    ++exchanges;
    // Three base64url segments: a fixed header, the claims under test and a literal placeholder
    // signature.
    issuedIdToken = QString::fromLatin1(base64Url(R"({"alg":"RS256","typ":"JWT"})") + '.' +
                                        base64Url(json(claims)) + '.' + base64Url("signature"));
    return {"200 OK",
            {{"Content-Type", "application/json"}},
            json({{"access_token", "access-token"},
                  {"token_type", "Bearer"},
                  {"expires_in", 3599},
                  {"id_token", issuedIdToken}})};
}
