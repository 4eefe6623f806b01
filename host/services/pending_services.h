#pragma once

namespace engine {
class PluginRegistrar;
}

// Google account sign-in is not part of the program yet: its channel answers every call with a
// "not_available" error so that a caller fails clearly instead of waiting.
class GoogleSignInPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
