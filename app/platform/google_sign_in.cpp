/*
 * Runs the sign-in call on a channel made for this call and turns the reply into an optional
 * account.
 */
#include "app/platform/google_sign_in.h"

#include "app/platform/channel_reply.h"
#include "common/channel_names.h"
#include "common/google_sign_in_protocol.h"
#include "engine/method_channel.h"

using namespace vemora::plugins::google_sign_in;

QCoro::Task<std::optional<GoogleAccount>> GoogleSignIn::signIn() {
    return convertReply(engine::MethodChannel(QString::fromLatin1(vemora::channels::kGoogleSignIn))
                            .invokeMethod(QString::fromLatin1(kSignIn)),
                        [](const QVariant &answer) -> std::optional<GoogleAccount> {
                            // A null answer is the declined case and gives no account.
                            if (answer.isNull())
                                return std::nullopt;
                            const QVariantMap account = answer.toMap();
                            // A missing email or display name entry gives an empty string rather
                            // than a failure.
                            return GoogleAccount{account.value(QString::fromLatin1(kEmail)).toString(),
                                                 account.value(QString::fromLatin1(kDisplayName)).toString()};
                        });
}
