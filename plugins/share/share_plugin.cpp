#include "plugins/share/share_plugin.h"

#include "engine/plugin_registry.h"

void SharePlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
