#pragma once

namespace engine {
class PluginRegistrar;
}

// The document database: reads, writes, queries, counts and live queries over the backend's document store.
// Reads, queries and counts are answered from reader threads; writes and live queries on the main thread.
class DocumentDatabasePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
