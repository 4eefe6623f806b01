/*
 * Carries out one authorization code flow with PKCE for an installed program. The constructor
 * draws a fresh verifier and state; run checks both endpoints, opens the loopback listener, sends
 * the system browser to authorizationUrl and waits for the redirect or the client's timeout. It
 * then checks the state and any error, posts the code and verifier through requestTokens, and
 * tokensFrom turns the reply into the token object or a ServiceFailure. authorizationUrl and
 * requestTokens both read the listener's port, so listen must have succeeded first.
 */
#include "host/services/loopback_oauth_flow.h"

#include "common/google_sign_in_protocol.h"
#include "host/services/service_failure.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>
#include <utility>

using namespace vemora::plugins::google_sign_in;

namespace {

constexpr int kTokenRequestTimeoutMs = 30000;

QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Bytes from the system generator, base64url without padding: 32 bytes give 43 characters, 16 give
// 22.
QByteArray randomBase64Url(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return base64Url(bytes);
}

// Plain HTTP only to this machine itself (a local test server); anything else must be HTTPS.
bool isSafeEndpoint(const QUrl &url) {
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    return url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback());
}

void requireSafe(const QUrl &url, const char *which) {
    if (!isSafeEndpoint(url))
        throw ServiceFailure(QString::fromLatin1(kNotConfigured),
                             QStringLiteral("The %1 endpoint is not an HTTPS address: %2")
                                 .arg(QLatin1String(which), url.toDisplayString()));
}

// application/x-www-form-urlencoded, every value escaped (QUrlQuery would leave '+' as it is).
QByteArray formBody(const std::array<std::pair<const char *, QString>, 5> &fields) {
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Each value goes through toPercentEncoding, so "a+b" is sent as a%2Bb and is not read as
        // a space.
        body += QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QJsonObject tokensFrom(QNetworkReply &reply) {
    // The body is read before the status is checked, because an error answer carries its reason in
    // the same JSON.
    QJsonObject answer = QJsonDocument::fromJson(reply.readAll()).object();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() == QNetworkReply::NoError && status == 200)
        return answer;
    const QString error = answer.value(QLatin1String("error")).toString();
    // No error field, as with a network failure or a body that is not JSON, falls back to the
    // network layer's message.
    if (error.isEmpty())
        throw ServiceFailure(
            QString::fromLatin1(kTokenExchangeFailed),
            QStringLiteral("The token endpoint could not be used: %1").arg(reply.errorString()));
    const QString description = answer.value(QLatin1String("error_description")).toString();
    // An error of invalid_grant with the description Bad Request reads "invalid_grant (Bad
    // Request)"; without a description only the error name is shown.
    throw ServiceFailure(QString::fromLatin1(kTokenExchangeFailed),
                         QStringLiteral("The token endpoint refused the code: %1")
                             .arg(description.isEmpty()
                                      ? error
                                      : error + QStringLiteral(" (") + description + QLatin1Char(')')));
}

} // namespace

// The verifier and the state are drawn anew for each flow, so another attempt's redirect or code
// does not match this one.
LoopbackOAuthFlow::LoopbackOAuthFlow(OAuthClient client, QString scope)
    : m_client(std::move(client))
    , m_scope(std::move(scope))
    , m_codeVerifier(randomBase64Url(32))
    , m_state(QString::fromLatin1(randomBase64Url(16)))
    , m_listener(new LoopbackRedirectListener) {}

QUrl LoopbackOAuthFlow::authorizationUrl() const {
    const QByteArray challenge =
        base64Url(QCryptographicHash::hash(m_codeVerifier, QCryptographicHash::Sha256));
    QUrl url = m_client.authorizationEndpoint;
    // Built from the endpoint, so any query it already carries is kept and these items are added
    // to it.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), m_client.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), m_listener->redirectUri());
    query.addQueryItem(QStringLiteral("scope"), m_scope);
    query.addQueryItem(QStringLiteral("state"), m_state);
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    return url;
}

QCoro::Task<std::optional<QJsonObject>> LoopbackOAuthFlow::run() {
    // Both endpoints are checked before a port is opened or the browser shown, so a bad
    // configuration fails at once.
    requireSafe(m_client.authorizationEndpoint, "authorization");
    requireSafe(m_client.tokenEndpoint, "token");
    if (!m_listener->listen())
        throw ServiceFailure(QString::fromLatin1(kAuthorizationFailed),
                             QStringLiteral("No loopback port is free for the sign-in's redirect"));
    // After listen: the URL's redirect_uri carries the port that listen was given.
    if (!QDesktopServices::openUrl(authorizationUrl()))
        throw ServiceFailure(QString::fromLatin1(kBrowserUnavailable),
                             QStringLiteral("The web browser could not be opened for the sign-in"));

    auto waiting = qCoro(m_listener.get(), &LoopbackRedirectListener::redirected, m_client.timeout);
    const std::optional<QUrlQuery> redirect = co_await std::move(waiting);
    // No value means the client's timeout passed without a redirect.
    if (!redirect)
        throw ServiceFailure(QString::fromLatin1(kTimedOut),
                             QStringLiteral("The sign-in was not finished in the browser in time"));
    if (redirect->queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != m_state)
        throw ServiceFailure(QString::fromLatin1(kStateMismatch),
                             QStringLiteral("The browser came back with an answer to another sign-in"));
    const QString error = redirect->queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // A decline is no failure: it ends with no tokens.
    if (error == QLatin1String("access_denied"))
        co_return std::nullopt;
    if (!error.isEmpty())
        throw ServiceFailure(QString::fromLatin1(kAuthorizationFailed),
                             QStringLiteral("The sign-in was refused: %1").arg(error));
    const QString code = redirect->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw ServiceFailure(QString::fromLatin1(kAuthorizationFailed),
                             QStringLiteral("The browser came back without an authorization code"));

    // Deleted on a later turn, after tokensFrom has read it; the 30-second transfer timeout ends a
    // stalled request with an error.
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(requestTokens(code));
    auto finishing = qCoro(reply.get(), &QNetworkReply::finished);
    co_await std::move(finishing);
    co_return tokensFrom(*reply);
}

QNetworkReply *LoopbackOAuthFlow::requestTokens(const QString &code) {
    QNetworkRequest request(m_client.tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(kTokenRequestTimeoutMs);
    // The code and verifier may only go where they were meant to go.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // redirect_uri must repeat the one sent to the browser, which holds because the same listener
    // is still bound.
    return m_network.post(request, formBody({{{"grant_type", QStringLiteral("authorization_code")},
                                              {"code", code},
                                              {"redirect_uri", m_listener->redirectUri()},
                                              {"client_id", m_client.clientId},
                                              {"code_verifier", QString::fromLatin1(m_codeVerifier)}}}));
}
