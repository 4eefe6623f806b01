// The embedded store and the store on a PostgreSQL server side by side in one run, each benchmark once
// per store: the discover page among 1,000,000 members and its count, a change made by one program
// reaching another program's live query, and acknowledged adds per second. The server is a throwaway
// one of this process, reached over loopback TCP with a password as a deployment reaches its server,
// flushing every commit to disk.
//
// The embedded members are generated once into /tmp/vemora-backend-bench/ (VEMORA_BENCH_DIR overrides);
// the server's are loaded at each run.

#include "backend/document_json.h"
#include "backend/postgres/pg_connection.h"
#include "backend/sqlite_database.h"
#include "bench/backend/bench_members.h"
#include "bench/backend/writer_program.h"
#include "tests/support/postgres_server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

using namespace vemora::backend;
using namespace vemora::bench;
using vemora::testing::PostgresServer;

namespace {

using Clock = std::chrono::steady_clock;

enum Kind : std::int64_t { Embedded = 0, Server = 1 };

constexpr int memberCount = 1000000;
// How often a running program looks for changes made by other programs (host/services/cloud_backend.cpp).
constexpr auto pollEvery = std::chrono::milliseconds(10);

// A folder of the embedded store, or a database of the server.
using Location = std::variant<std::filesystem::path, ServerAddress>;

std::filesystem::path benchFolder() {
    const char *folder = std::getenv("VEMORA_BENCH_DIR");
    return folder ? folder : "/tmp/vemora-backend-bench";
}

PostgresServer &server() {
    static PostgresServer durable(true);
    return durable;
}

std::unique_ptr<DocumentStore> open(const Location &location) {
    return std::visit([](const auto &where) { return std::make_unique<DocumentStore>(where); }, location);
}

// An empty store of `kind`, for one benchmark.
Location freshLocation(Kind kind, const std::string &name) {
    if (kind == Server) {
        server().createMember(name, "bench-s3cret", name);
        return server().passwordAddress(name, name, "bench-s3cret");
    }
    const auto folder = benchFolder() / name;
    std::filesystem::remove_all(folder);
    return folder;
}

std::vector<std::pair<std::string, std::string>> generatedMembers(int count) {
    std::mt19937_64 random(42);
    std::vector<std::pair<std::string, std::string>> members;
    members.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::string id =
            randomText(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 20);
        std::string json = DocumentJson::encode(member(random, id));
        members.emplace_back(std::move(id), std::move(json));
    }
    return members;
}

// Writing a million members one store write at a time would take most of an hour: they go in by bulk,
// past the change announcements, which nobody waits for yet.
void loadEmbedded(const std::filesystem::path &folder, int count) {
    { DocumentStore schema(folder); }
    SqliteDatabase db(folder / DocumentStore::fileName);
    db.execute("PRAGMA journal_mode = DELETE");
    db.execute("PRAGMA synchronous = OFF");
    db.execute("BEGIN");
    SqliteStatement insert(db, "INSERT INTO documents(collection, id, data) VALUES ('Users', ?, ?)");
    for (const auto &[id, json] : generatedMembers(count))
        insert.restart().bind(1, id).bind(2, json).step();
    insert.restart();
    db.execute("DELETE FROM changes");
    db.execute("COMMIT");
    db.execute("PRAGMA journal_mode = WAL");
    db.execute("ANALYZE");
}

void loadServer(const ServerAddress &owner, int count) {
    { DocumentStore schema(owner); }
    PgConnection db(owner);
    db.execute("ALTER TABLE documents DISABLE TRIGGER documents_announced");
    const auto members = generatedMembers(count);
    constexpr std::size_t batch = 5000;
    for (std::size_t start = 0; start < members.size(); start += batch) {
        std::string rows = "[";
        for (std::size_t i = start; i < std::min(members.size(), start + batch); ++i)
            rows += (i == start ? "[\"" : ",[\"") + members[i].first + "\"," + members[i].second + "]";
        db.exec("INSERT INTO documents(collection, id, data) "
                "SELECT 'Users', row->>0, row->1 FROM jsonb_array_elements($1::jsonb) AS row",
                PgParams().text(rows + "]"));
    }
    db.execute("ALTER TABLE documents ENABLE TRIGGER documents_announced");
    // What the server's autovacuum would do after such a load: the visibility map lets counts read the
    // index alone.
    db.execute("VACUUM ANALYZE documents");
}

// The million members of `kind`, with some of their documents to start pages after.
struct Members {
    std::unique_ptr<DocumentStore> store;
    std::vector<DocumentSnapshot> startAfter;
};

Members &members(Kind kind) {
    static std::map<Kind, Members> sets;
    Members &set = sets[kind];
    if (set.store)
        return set;
    const auto start = Clock::now();
    Location location;
    if (kind == Server) {
        location = freshLocation(Server, "members");
        loadServer(std::get<ServerAddress>(location), memberCount);
    } else {
        const auto folder = benchFolder() / ("stores-members-" + std::to_string(memberCount));
        if (!std::filesystem::exists(folder / DocumentStore::fileName))
            loadEmbedded(folder, memberCount);
        location = folder;
    }
    set.store = open(location);
    // Builds the indexes of the page and of its count.
    Query count = discover("Female", std::nullopt, Direction::Ascending);
    count.limit.reset();
    set.store->count(count);
    Query spread = discover("Male", std::nullopt, Direction::Ascending);
    spread.limit = 200;
    set.startAfter = set.store->query(spread);
    std::fprintf(stderr, "%s: %d members ready in %.1f s\n", kind == Server ? "server" : "embedded",
                 memberCount, std::chrono::duration<double>(Clock::now() - start).count());
    return set;
}

void reportLatencies(benchmark::State &state, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

template <typename Call> void timeEach(benchmark::State &state, Call call) {
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        call();
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    reportLatencies(state, std::move(micros));
}

void BM_DiscoverPage(benchmark::State &state) {
    Members &set = members(static_cast<Kind>(state.range(0)));
    std::size_t i = 0;
    timeEach(state, [&] {
        const auto &after = set.startAfter[i++ % set.startAfter.size()];
        benchmark::DoNotOptimize(set.store->query(discover("Female", after, Direction::Ascending)));
    });
}

void BM_DiscoverCount(benchmark::State &state) {
    Members &set = members(static_cast<Kind>(state.range(0)));
    Query query = discover("Female", std::nullopt, Direction::Ascending);
    query.limit.reset();
    std::int64_t count = 0;
    timeEach(state, [&] { benchmark::DoNotOptimize(count = set.store->count(query)); });
    state.counters["count"] = static_cast<double>(count);
}

// Another program (a child process with its own store) changes a member; this one's live query over
// the members sees it at its next look, as a running program does.
void BM_ChangeReachesAnotherProgramsLiveQuery(benchmark::State &state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    const Location location = freshLocation(kind, kind == Server ? "live" : "live-embedded");
    auto store = open(location);
    const DocumentPath doc = users().document("member");
    store->set(doc, {{"user_status", "active"}, {"n", 0}});
    WriterProgram writer([&] { return open(location); }, doc);
    if (!writer.started())
        state.SkipWithError("no writer program");
    std::int64_t seen = -1;
    const Query active{.collection = users(), .equalities = {{FieldPath::parse("user_status"), "active"}}};
    auto watch = store->watch(active, [&](const std::vector<DocumentSnapshot> &results) {
        if (!results.empty())
            seen = results.front().data.at("n").get<std::int64_t>();
    });
    store->pollChanges();
    std::int64_t n = 0;
    auto nextPoll = Clock::now();
    timeEach(state, [&] {
        if (!writer.writeNext())
            return;
        ++n;
        // A look gives up after a minute without the change, so that a lost one ends the run.
        for (const auto end = Clock::now() + std::chrono::minutes(1); seen != n && Clock::now() < end;) {
            std::this_thread::sleep_until(nextPoll);
            nextPoll = std::max(nextPoll + pollEvery, Clock::now());
            store->pollChanges();
        }
    });
}

// Each thread is a program of its own (its own store) adding to the same store; the rate is that of
// all of them together.
void BM_AcknowledgedAdds(benchmark::State &state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    static std::mutex made;
    static std::map<std::pair<Kind, int>, Location> locations;
    Location location;
    {
        const std::lock_guard lock(made);
        const auto key = std::make_pair(kind, state.threads());
        if (!locations.contains(key))
            locations.emplace(key, freshLocation(kind, (kind == Server ? "adds" : "adds-embedded-") +
                                                           std::to_string(state.threads())));
        location = locations.at(key);
    }
    auto store = open(location);
    std::mt19937_64 random(7);
    const Map data = member(random, "someone");
    for (auto _ : state)
        benchmark::DoNotOptimize(store->add(users(), data));
    state.SetItemsProcessed(state.iterations());
}

void bothStores(benchmark::internal::Benchmark *b) {
    b->ArgName("server")->Arg(Embedded)->Arg(Server)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_DiscoverPage)->Apply(bothStores)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_DiscoverCount)->Apply(bothStores)->UseManualTime()->Iterations(30);
BENCHMARK(BM_ChangeReachesAnotherProgramsLiveQuery)->Apply(bothStores)->UseManualTime()->Iterations(200);
BENCHMARK(BM_AcknowledgedAdds)->Apply(bothStores)->Iterations(1000)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK_MAIN();
