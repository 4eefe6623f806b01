#pragma once

namespace engine {
class PluginRegistrar;
}

class SqlitePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
