#pragma once

namespace engine {
class PluginRegistrar;
}

class SharePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
