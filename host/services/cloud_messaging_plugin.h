#pragma once

namespace engine {
class PluginRegistrar;
}

// Cloud messaging: pushes are not received on the desktop, so every call is refused.
class CloudMessagingPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
