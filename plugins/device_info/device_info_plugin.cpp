#include "plugins/device_info/device_info_plugin.h"

#include "engine/plugin_registry.h"

void DeviceInfoPlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
