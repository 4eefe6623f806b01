/*
 * Answers the device info channel's single method with the operating system name, kernel version
 * and CPU architecture from QSysInfo.
 */
#include "plugins/device_info/device_info_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"

#include <QSysInfo>

void DeviceInfoPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kDeviceInfo), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            // Any other method gets the not-implemented answer; returning it ends the handler
            // before success.
            if (call.method != "deviceInfo")
                return result.notImplemented();
            // Read on every call; nothing is cached.
            result.success(QVariantMap{{"operatingSystem", QSysInfo::prettyProductName()},
                                       {"kernel", QSysInfo::kernelVersion()},
                                       {"architecture", QSysInfo::currentCpuArchitecture()}});
        });
}
