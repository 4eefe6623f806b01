#pragma once

namespace engine {
class PluginRegistrar;
}

// The document database: reads, writes, queries, counts and live queries over the backend's document store.
// Nothing of it runs on the main thread but the handing on: writes go to the backend's writer thread, one
// at a time in the order asked; reads, queries and counts to reader threads; live queries to the watcher
// thread, whose events are handed to the listeners' sinks. A read, count or live query asked after a write
// is sent on once that write answered, so that it sees it (see CloudBackend).
class DocumentDatabasePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
