#pragma once

namespace engine {
class PluginRegistrar;
}

// SQLite databases opened by path on the application's behalf. Statements carry their values as bound
// parameters only.
class SqlitePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
