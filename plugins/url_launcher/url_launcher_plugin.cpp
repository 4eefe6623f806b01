#include "plugins/url_launcher/url_launcher_plugin.h"

#include "engine/plugin_registry.h"

void UrlLauncherPlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
