#include "plugins/file_selector/file_selector_plugin.h"

#include "engine/plugin_registry.h"

void FileSelectorPlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
