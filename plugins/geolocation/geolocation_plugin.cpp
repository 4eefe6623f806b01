#include "plugins/geolocation/geolocation_plugin.h"

#include "engine/plugin_registry.h"

void GeolocationPlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
