#pragma once

namespace engine {
class PluginRegistrar;
}

class GeolocationPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
