#include "plugins/sqlite/sqlite_plugin.h"

#include "engine/plugin_registry.h"

void SqlitePlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
