/*
 * Answers the sign-in method call on its channel by running one loopback authorization per call
 * and turning the token endpoint's answer into an account. The handler copies the configured
 * client into each attempt, signIn awaits LoopbackOAuthFlow::run, and accountFrom reads the e-mail
 * and name from the ID token's claims once idTokenClaims has checked their audience. Every
 * failure, thrown as ServiceFailure or otherwise, ends as an error on the call's result; a decline
 * in the browser answers success with a null value.
 */
#include "host/services/google_sign_in_plugin.h"

#include "common/channel_names.h"
#include "common/google_sign_in_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/service_failure.h"
#include "vemora/deployment_config.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace vemora::plugins::google_sign_in;

namespace {

constexpr char kScope[] = "openid email profile";

// An unset or empty variable falls back to the given address; a set one is used as it stands, and
// LoopbackOAuthFlow::run later checks that it is HTTPS or loopback.
QUrl endpoint(const char *environmentVariable, const char *fallback) {
    const QString named = qEnvironmentVariable(environmentVariable);
    return QUrl(named.isEmpty() ? QString::fromLatin1(fallback) : named);
}

OAuthClient deploymentClient() {
    return {.clientId = QString::fromUtf8(VEMORA_SIGN_IN_CLIENT_ID),
            .authorizationEndpoint =
                endpoint("VEMORA_GOOGLE_AUTH_ENDPOINT", "https://accounts.google.com/o/oauth2/v2/auth"),
            .tokenEndpoint = endpoint("VEMORA_GOOGLE_TOKEN_ENDPOINT", "https://oauth2.googleapis.com/token")};
}

[[noreturn]] void refuse(const char *code, const QString &message) {
    throw ServiceFailure(QString::fromLatin1(code), message);
}

// The claims of the ID token. It came straight from the token endpoint over HTTPS, so its signature
// adds nothing; the audience still has to be us.
QJsonObject idTokenClaims(const QJsonObject &tokens, const QString &clientId) {
    const QList<QByteArray> parts = tokens.value(QLatin1String("id_token")).toString().toLatin1().split('.');
    // A token that is not three dot-separated parts gets an empty result whose decoded bytes are
    // empty, so it fails the check below just as an undecodable payload does.
    const auto payload = parts.size() == 3
                             ? QByteArray::fromBase64Encoding(
                                   parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                 QByteArray::AbortOnBase64DecodingErrors)
                             : QByteArray::FromBase64Result{};
    QJsonObject claims = QJsonDocument::fromJson(*payload).object();
    if (!payload || claims.isEmpty())
        refuse(kTokenExchangeFailed, QStringLiteral("The token endpoint gave no readable ID token"));
    const QJsonValue audience = claims.value(QLatin1String("aud"));
    // The audience may be one string or an array: with clientId "b", an aud of ["a", "b"] passes
    // and "a" alone is refused.
    if (audience.toString() != clientId && !audience.toArray().contains(clientId))
        refuse(kTokenExchangeFailed, QStringLiteral("The ID token was issued to another program"));
    return claims;
}

QVariantMap accountFrom(const QJsonObject &tokens, const QString &clientId) {
    const QJsonObject claims = idTokenClaims(tokens, clientId);
    const QString email = claims.value(QLatin1String("email")).toString();
    const QJsonValue verified = claims.value(QLatin1String("email_verified"));
    // Some issuers write the flag as a string.
    if (email.isEmpty() || !(verified.toBool() || verified.toString() == QLatin1String("true")))
        refuse(kEmailNotVerified, QStringLiteral("The Google account has no verified e-mail address"));
    // A token with no name claim gives an empty display name rather than a failure.
    return {{QString::fromLatin1(kEmail), email},
            {QString::fromLatin1(kDisplayName), claims.value(QLatin1String("name")).toString()}};
}

QCoro::Task<> signIn(OAuthClient client, engine::MethodResult result) {
    try {
        if (client.clientId.isEmpty())
            refuse(kNotConfigured, QStringLiteral("Google sign-in is not configured for this build"));
        // Read before client is moved into the flow, after which client.clientId can no longer be
        // relied on.
        const QString clientId = client.clientId;
        LoopbackOAuthFlow flow(std::move(client), QString::fromLatin1(kScope));
        auto authorizing = flow.run();
        const std::optional<QJsonObject> tokens = co_await std::move(authorizing);
        // No tokens means the member declined; that is answered as success with a null value, so
        // the caller can tell it from a failure.
        result.success(tokens ? QVariant(accountFrom(*tokens, clientId)) : QVariant());
    } catch (...) {
        const ServiceError error = currentServiceError();
        result.error(error.code, error.message);
    }
}

} // namespace

void GoogleSignInPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    registerWithRegistrar(registrar, deploymentClient());
}

void GoogleSignInPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar, OAuthClient client) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kGoogleSignIn), registrar->messenger())
        .setMethodCallHandler(
            [client = std::move(client)](const engine::MethodCall &call, engine::MethodResult result) {
                // Any method but sign-in is answered as not implemented; a sign-in call copies the
                // captured client into signIn, so attempts share nothing.
                if (call.method != QLatin1String(kSignIn)) {
                    result.notImplemented();
                    return;
                }
                // Answers when the member is done in the browser; the attempt owns everything it needs.
                signIn(client, std::move(result));
            });
}
