#pragma once

#include "backend/document_path.h"
#include "backend/document_store.h"
#include "backend/server_address.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace vemora::bench {

// The two document stores every backend benchmark runs on, one beside the other.
enum class StoreKind { Embedded, Server };

// "embedded" or "server", as the benchmarks' names show it.
const char *storeName(StoreKind kind);

// Where the generated sets and the embedded benchmarks' folders are kept: /tmp/vemora-backend-bench/
// unless VEMORA_BENCH_DIR names another folder.
std::filesystem::path benchFolder();

// The server benchmarks' database: the one VEMORA_BENCH_CLOUD_URL names, or a new database of a
// throwaway server that this process starts on first use and that flushes every commit to disk, as a
// deployment does. Its schema exists once this returns.
const backend::ServerAddress &benchServer();

// How the server flushes the bench's commits, as "synchronous_commit=on fsync=on".
std::string serverFlushing();

// A store's location, which a writer in another process opens again for itself.
using StoreLocation = std::variant<std::filesystem::path, backend::ServerAddress>;

std::unique_ptr<backend::DocumentStore> openStore(const StoreLocation &location);

// The collection of one benchmark: in a new folder, or on the server with the documents of an earlier
// run removed. Emptied on the first call of this process; the threads of one benchmark share it.
struct BenchPlace {
    StoreLocation location;
    backend::CollectionPath collection;
};
BenchPlace freshPlace(StoreKind kind, const std::string &name);

} // namespace vemora::bench
