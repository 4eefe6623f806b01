#include "plugins/shared_preferences/shared_preferences_plugin.h"

#include "engine/plugin_registry.h"

void SharedPreferencesPlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
