#pragma once

namespace engine {
class PluginRegistrar;
}

// The cloud app's start: opens the backend in the cloud folder. Registering it starts a process afresh,
// with no cloud app.
class CloudCorePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
