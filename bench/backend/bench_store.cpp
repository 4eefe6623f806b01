#include "bench/backend/bench_store.h"

#include "backend/postgres/pg_connection.h"
#include "tests/support/postgres_server.h"

#include <cstdlib>
#include <mutex>
#include <random>
#include <set>

using namespace vemora::backend;

namespace vemora::bench {

const char *storeName(StoreKind kind) {
    return kind == StoreKind::Embedded ? "embedded" : "server";
}

std::filesystem::path benchFolder() {
    const char *folder = std::getenv("VEMORA_BENCH_DIR");
    return folder ? folder : "/tmp/vemora-backend-bench";
}

namespace {

ServerAddress namedOrThrowawayServer() {
    const char *named = std::getenv("VEMORA_BENCH_CLOUD_URL");
    if (named && *named)
        return ServerAddress(named);
    // Reached over loopback TCP with a password, as a program on another machine reaches it.
    static testing::PostgresServer server(true);
    std::random_device random;
    std::string password;
    for (int i = 0; i < 24; ++i)
        password += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    server.createMember("vemora_bench", password, "vemora_bench");
    return server.passwordAddress("vemora_bench", "vemora_bench", password);
}

} // namespace

const ServerAddress &benchServer() {
    static const ServerAddress address = [] {
        ServerAddress chosen = namedOrThrowawayServer();
        DocumentStore schema(chosen); // made on the first connection to a new database
        return chosen;
    }();
    return address;
}

std::string serverFlushing() {
    // A connection of its own, with the settings that the store's connections have.
    const PgResult settings =
        PgConnection(benchServer())
            .exec("SELECT current_setting('synchronous_commit'), current_setting('fsync')");
    return "synchronous_commit=" + std::string(settings.text(0, 0)) +
           " fsync=" + std::string(settings.text(0, 1));
}

std::unique_ptr<DocumentStore> openStore(const StoreLocation &location) {
    return std::visit([](const auto &where) { return std::make_unique<DocumentStore>(where); }, location);
}

BenchPlace freshPlace(StoreKind kind, const std::string &name) {
    static std::mutex cleaning;
    static std::set<std::pair<StoreKind, std::string>> cleaned;
    const std::lock_guard lock(
        cleaning); // the other threads of a benchmark wait for the first one's cleaning
    const bool clean = cleaned.emplace(kind, name).second;
    const CollectionPath collection = CollectionPath::parse(name);
    if (kind == StoreKind::Server) {
        if (clean)
            PgConnection(benchServer())
                .exec("DELETE FROM documents WHERE collection = $1", PgParams().text(collection.str()));
        return {benchServer(), collection};
    }
    const auto folder = benchFolder() / name;
    if (clean)
        std::filesystem::remove_all(folder);
    return {folder, collection};
}

} // namespace vemora::bench
