#pragma once

namespace engine {
class PluginRegistrar;
}

class AppleSignInPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
