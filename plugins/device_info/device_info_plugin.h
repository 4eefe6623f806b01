#pragma once

namespace engine {
class PluginRegistrar;
}

// Describes the machine the program runs on.
class DeviceInfoPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
