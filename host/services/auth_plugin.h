#pragma once

namespace engine {
class PluginRegistrar;
}

// Authentication: the current user of this process (nobody until something signs in) and sign-out.
class AuthPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
