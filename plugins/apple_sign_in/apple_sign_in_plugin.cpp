#include "plugins/apple_sign_in/apple_sign_in_plugin.h"

#include "engine/plugin_registry.h"

void AppleSignInPlugin::registerWithRegistrar(engine::PluginRegistrar *) {}
