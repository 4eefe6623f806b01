#pragma once

namespace engine {
class PluginRegistrar;
}

class SharedPreferencesPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
