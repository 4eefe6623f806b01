/*
 * Asks the Apple sign-in method channel for a credential with e-mail and full-name scopes. It
 * turns the reply map into an AppleIdCredential, in which any missing key becomes an empty string.
 */
#include "app/platform/apple_sign_in.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"

namespace {

QVariantMap request() {
    return {{"scopes", QStringList{"email", "fullName"}}};
}

} // namespace

QCoro::Task<AppleIdCredential> AppleSignIn::getAppleIdCredential() {
    const QVariantMap answer =
        (co_await engine::MethodChannel(QString::fromLatin1(vemora::channels::kAppleSignIn))
             .invokeMethod(QStringLiteral("getAppleIdCredential"), request()))
            .toMap();
    co_return AppleIdCredential{answer.value("userIdentifier").toString(), answer.value("email").toString(),
                                answer.value("givenName").toString(), answer.value("familyName").toString()};
}
