/*
 * Answers the geolocation channel: isLocationServiceEnabled always reports false and every other
 * method is not implemented, so the application sees location switched off.
 */
#include "plugins/geolocation/geolocation_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"

void GeolocationPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kGeolocation), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method == "isLocationServiceEnabled")
                result.success(false);
            else
                result.notImplemented();
        });
}
