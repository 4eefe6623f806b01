#pragma once

namespace engine {
class PluginRegistrar;
}

// The document database: reads, writes, queries, counts and live queries over the backend's document store.
class DocumentDatabasePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
