/*
 * Registers the Google sign-in channel with a handler that fails every method call with a
 * "not_available" error naming the registrar's key.
 */
#include "host/services/pending_services.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"

void GoogleSignInPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kGoogleSignIn), registrar->messenger())
        .setMethodCallHandler(
            [name = registrar->key()](const engine::MethodCall &, engine::MethodResult result) {
                // The method and arguments are ignored; the name in the message is the registrar
                // key, copied into the lambda at registration.
                result.error(QStringLiteral("not_available"),
                             QStringLiteral("%1 is not available yet").arg(name));
            });
}
