/*
 * Registers a handler that refuses every call on the messaging channel, whatever its arguments,
 * with the not-available error.
 */
#include "host/services/cloud_messaging_plugin.h"

#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"

void CloudMessagingPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kCloudMessaging), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            // The method's name goes into the message, so a call named x reads "Cloud messaging
            // cannot x: ...".
            result.error(QString::fromLatin1(vemora::cloud::kNotAvailableCode),
                         QStringLiteral("Cloud messaging cannot %1: pushes are not received on the desktop")
                             .arg(call.method));
        });
}
