#pragma once

namespace engine {
class PluginRegistrar;
}

// There is no location service on this desktop: the service says so when asked.
class GeolocationPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
