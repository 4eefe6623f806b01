#pragma once

namespace engine {
class PluginRegistrar;
}

// Object storage: pictures stored at paths, read and deleted by their download addresses.
class StoragePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
