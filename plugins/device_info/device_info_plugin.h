#pragma once

namespace engine {
class PluginRegistrar;
}

class DeviceInfoPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
