#pragma once

#include "host/services/loopback_redirect_listener.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

class QNetworkReply;

#include <chrono>
#include <memory>
#include <optional>

// An OAuth client registered as an installed program.
struct OAuthClient {
    QString clientId;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    // How long the member has in the browser.
    std::chrono::milliseconds timeout{std::chrono::minutes(5)};
};

// One authorization of an installed program: the system browser at the authorization endpoint, the
// redirect to a loopback port, and the code exchanged at the token endpoint. PKCE binds the exchange to
// this attempt and the state binds the redirect to it; neither, nor the code or the tokens, is logged.
class LoopbackOAuthFlow {
public:
    LoopbackOAuthFlow(OAuthClient client, QString scope);

    // The token endpoint's answer, or no value when the member declined in the browser. Throws
    // ServiceFailure. The flow must outlive the task.
    QCoro::Task<std::optional<QJsonObject>> run();

private:
    QUrl authorizationUrl() const;
    QNetworkReply *requestTokens(const QString &code);

    struct DeleteLater {
        void operator()(QObject *object) const { object->deleteLater(); }
    };

    OAuthClient m_client;
    QString m_scope;
    QByteArray m_codeVerifier;
    QString m_state;
    // Torn down on a later turn: the flow may end inside the listener's own signal.
    std::unique_ptr<LoopbackRedirectListener, DeleteLater> m_listener;
    QNetworkAccessManager m_network;
};
