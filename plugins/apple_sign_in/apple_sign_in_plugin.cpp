/*
 * Registers the Apple sign-in channel with a handler that ignores the method and arguments and
 * fails every call.
 */
#include "plugins/apple_sign_in/apple_sign_in_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"

void AppleSignInPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kAppleSignIn), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &, engine::MethodResult result) {
            // The code matches the one the Google sign-in channel gives, so both sign-ins fail
            // with the same error.
            result.error(QStringLiteral("not_available"),
                         QStringLiteral("Sign in with Apple is not available on this platform"));
        });
}
