#pragma once

namespace engine {
class PluginRegistrar;
}

// The device's key-value preferences, kept in one file in the device folder.
class SharedPreferencesPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
