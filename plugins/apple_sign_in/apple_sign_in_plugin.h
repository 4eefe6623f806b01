#pragma once

namespace engine {
class PluginRegistrar;
}

// Sign in with Apple has no provider on this platform: every request fails with the same clear error.
class AppleSignInPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
