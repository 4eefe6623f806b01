// The document store at 100,000 and 1,000,000 member documents: the discover page, its count, a read by
// id and the same page by a hand-written query over an index made for it; adds per second; how soon a
// committed change reaches a live query in this process and from another one.
//
// The member documents are generated once into /tmp/vemora-backend-bench/ (VEMORA_BENCH_DIR overrides)
// and reused by later runs.

#include "backend/document_json.h"
#include "backend/document_store.h"
#include "backend/sqlite_database.h"
#include "bench/backend/bench_members.h"
#include "bench/backend/writer_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

using namespace vemora::backend;
using namespace vemora::bench;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path benchFolder() {
    const char *folder = std::getenv("VEMORA_BENCH_DIR");
    return folder ? folder : "/tmp/vemora-backend-bench";
}

// One generated data set: the store, a hand-written table of the same members, and some members' own
// documents to start pages after.
struct DataSet {
    std::unique_ptr<DocumentStore> store;
    std::unique_ptr<SqliteDatabase> raw;
    std::vector<DocumentSnapshot> members;
};

// Bulk loading without a journal into plain tables, then building the indexes once, keeps the
// million-member set to about a minute; the store then runs in WAL mode as always.
// The hand-written table lives in a file of its own, so that neither file's pages are spread by the other's.
void generate(const std::filesystem::path &file, const std::filesystem::path &handFile, int count) {
    std::filesystem::remove(file);
    std::filesystem::remove(handFile);
    { DocumentStore schema(file); }
    {
        SqliteDatabase db(file);
        SqliteDatabase handDb(handFile);
        for (SqliteDatabase *each : {&db, &handDb}) {
            each->execute("PRAGMA journal_mode = DELETE");
            each->execute("PRAGMA journal_mode = OFF");
            each->execute("PRAGMA synchronous = OFF");
            each->execute("PRAGMA cache_size = -500000");
        }
        handDb.execute(
            "CREATE TABLE hand_users(id TEXT NOT NULL UNIQUE, status TEXT, level TEXT, gender TEXT, "
            "geohash TEXT, data TEXT)");
        db.execute("BEGIN");
        handDb.execute("BEGIN");
        SqliteStatement document(db, "INSERT INTO documents(collection, id, data) VALUES ('Users', ?, ?)");
        SqliteStatement hand(handDb, "INSERT INTO hand_users VALUES (?, ?, ?, ?, ?, ?)");
        std::mt19937_64 random(42);
        for (int i = 0; i < count; ++i) {
            const std::string id =
                randomText(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 20);
            const Map data = member(random, id);
            const std::string json = DocumentJson::encode(data);
            document.restart().bind(1, id).bind(2, json).step();
            hand.restart()
                .bind(1, id)
                .bind(2, data.at("user_status").get<std::string>())
                .bind(3, "user")
                .bind(4, data.at("user_gender").get<std::string>())
                .bind(5, data.at("user_geo_point").get<Map>().at("geohash").get<std::string>())
                .bind(6, json)
                .step();
        }
        document.restart();
        hand.restart();
        db.execute("DELETE FROM changes");
        db.execute("COMMIT");
        handDb.execute("COMMIT");
        handDb.execute("CREATE INDEX hand_discover ON hand_users(status, level, gender, geohash, id)");
        handDb.execute("ANALYZE");
        db.execute("PRAGMA journal_mode = WAL");
    }
    {
        // Builds the indexes of the page and of its count.
        DocumentStore store(file);
        store.query(discover("Male", std::nullopt, Direction::Ascending));
        store.count(discover("Male", std::nullopt, Direction::Ascending));
    }
    SqliteDatabase(file).execute("ANALYZE");
}

DataSet &dataSet(int count) {
    static std::map<int, DataSet> sets;
    auto &set = sets[count];
    if (set.store)
        return set;
    std::filesystem::create_directories(benchFolder());
    const auto file = benchFolder() / ("users-" + std::to_string(count) + ".sqlite");
    const auto handFile = benchFolder() / ("hand-" + std::to_string(count) + ".sqlite");
    if (!std::filesystem::exists(file) || !std::filesystem::exists(handFile)) {
        const auto start = Clock::now();
        generate(file, handFile, count);
        std::fprintf(stderr, "generated %d members in %.1f s\n", count,
                     std::chrono::duration<double>(Clock::now() - start).count());
    }
    set.store = std::make_unique<DocumentStore>(file);
    set.raw = std::make_unique<SqliteDatabase>(handFile);
    set.raw->execute("PRAGMA mmap_size = 1073741824"); // as the store reads its own file
    set.raw->execute("PRAGMA cache_size = -32768");
    // Members spread over the order, as the signed-in member of each discover tab would be.
    SqliteStatement pick(*set.raw, "SELECT id FROM hand_users ORDER BY id LIMIT 200");
    while (pick.step())
        set.members.push_back(set.store->get(users().document(pick.text(0))));
    return set;
}

void BM_DiscoverPage(benchmark::State &state) {
    DataSet &set = dataSet(static_cast<int>(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto page =
            set.store->query(discover("Female", set.members[i++ % set.members.size()], Direction::Ascending));
        found += page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["documents"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_DiscoverPageDescending(benchmark::State &state) {
    DataSet &set = dataSet(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.store->query(
            discover("Female", set.members[i++ % set.members.size()], Direction::Descending)));
}

// The same page by hand: SQL over an index made for exactly this query. With `decode` it also turns the
// rows into document data, as the store's page does.
constexpr const char *handPageSql =
    "SELECT id, data FROM hand_users WHERE status = 'active' AND level = 'user' "
    "AND gender = 'Female' AND (geohash, id) > (?, ?) "
    "ORDER BY geohash, id LIMIT 50";

std::size_t handPage(SqliteStatement &page, const DocumentSnapshot &member, bool decode) {
    SqliteStatement::Use use(page);
    use->bind(1, member.data.at("user_geo_point").get<Map>().at("geohash").get<std::string>())
        .bind(2, member.id());
    std::vector<std::pair<std::string, Map>> rows;
    std::size_t bytes = 0;
    while (use->step()) {
        if (decode)
            rows.emplace_back(use->text(0), DocumentJson::decodeMap(use->text(1)));
        else
            bytes += use->text(0).size() + use->text(1).size();
    }
    return decode ? rows.size() : bytes; // kept by the caller, so that no reading is left out
}

void BM_HandWrittenPage(benchmark::State &state) {
    DataSet &set = dataSet(static_cast<int>(state.range(0)));
    const bool decode = state.range(1) != 0;
    SqliteStatement page(*set.raw, handPageSql);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(handPage(page, set.members[i++ % set.members.size()], decode));
}

// The store's page and the hand-written one (raw rows) in turns, each call timed: both meet the same
// moments of a shared machine, whose speed drifts between runs by more than the difference sought.
// `ratio` is the store's time over the hand-written query's.
void BM_DiscoverPageOverHandWritten(benchmark::State &state) {
    DataSet &set = dataSet(static_cast<int>(state.range(0)));
    SqliteStatement page(*set.raw, handPageSql);
    Clock::duration store{}, hand{};
    std::size_t i = 0;
    for (auto _ : state) {
        const DocumentSnapshot &member = set.members[i++ % set.members.size()];
        const Query query = discover("Female", member, Direction::Ascending);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(set.store->query(query));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(handPage(page, member, false));
        store += middle - start;
        hand += Clock::now() - middle;
    }
    const auto micros = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["store_us"] = micros(store);
    state.counters["hand_us"] = micros(hand);
    state.counters["ratio"] = micros(store) / micros(hand);
}

void BM_DiscoverCount(benchmark::State &state) {
    DataSet &set = dataSet(static_cast<int>(state.range(0)));
    Query query = discover("Female", std::nullopt, Direction::Ascending);
    query.limit.reset();
    // The first count builds the index of the count when the set has none yet.
    std::int64_t count = set.store->count(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(count = set.store->count(query));
    state.counters["count"] = static_cast<double>(count);
}

void BM_ReadById(benchmark::State &state) {
    DataSet &set = dataSet(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.store->get(set.members[i++ % set.members.size()].path));
}

std::filesystem::path freshFolder(const char *name) {
    const auto folder = benchFolder() / name;
    std::filesystem::remove_all(folder);
    return folder;
}

void BM_Add(benchmark::State &state) {
    DocumentStore store(freshFolder("adds"));
    std::mt19937_64 random(7);
    const Map data = member(random, "someone");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.add(users(), data));
    state.SetItemsProcessed(state.iterations());
}

void reportLatencies(benchmark::State &state, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

// The owner polls at the wake-up (same process) and from a timer every `pollEvery` (other processes).
constexpr auto pollEvery = std::chrono::milliseconds(5);

void BM_WatchLatencyInProcess(benchmark::State &state) {
    DocumentStore store(freshFolder("watch-local"));
    const DocumentPath doc = users().document("member");
    store.set(doc, {{"n", 0}});
    bool wake = false;
    store.setWakeUp([&] { wake = true; });
    std::int64_t seen = -1;
    auto handle = store.watch(discover("Female", std::nullopt, Direction::Ascending), [](const auto &) {});
    auto docWatch =
        store.watch(doc, [&](const DocumentSnapshot &s) { seen = s.data.at("n").get<std::int64_t>(); });
    store.pollChanges();
    std::vector<double> micros;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store.update(doc, {{FieldPath::parse("n"), ++n}});
        while (seen != n) {
            if (std::exchange(wake, false))
                store.pollChanges();
        }
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    reportLatencies(state, std::move(micros));
}

void BM_WatchLatencyCrossProcess(benchmark::State &state) {
    const auto folder = freshFolder("watch-remote");
    DocumentStore store(folder);
    const DocumentPath doc = users().document("member");
    store.set(doc, {{"n", 0}});
    // The writer: its own connection, one update per request.
    WriterProgram writer([&] { return std::make_unique<DocumentStore>(folder); }, doc);
    if (!writer.started())
        state.SkipWithError("no writer program");
    std::int64_t seen = -1;
    auto watch =
        store.watch(doc, [&](const DocumentSnapshot &s) { seen = s.data.at("n").get<std::int64_t>(); });
    store.pollChanges();
    std::vector<double> micros;
    std::int64_t n = 0;
    // Polls run on a fixed timer, unrelated to when the other process writes.
    auto nextPoll = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!writer.writeNext())
            break;
        ++n;
        while (seen != n) {
            std::this_thread::sleep_until(nextPoll);
            nextPoll += pollEvery;
            store.pollChanges();
        }
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    reportLatencies(state, std::move(micros));
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(100000)->Arg(1000000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_DiscoverPage)->Apply(sizes);
BENCHMARK(BM_DiscoverPageDescending)->Apply(sizes);
BENCHMARK(BM_HandWrittenPage)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscoverPageOverHandWritten)->Apply(sizes);
BENCHMARK(BM_DiscoverCount)->Apply(sizes);
BENCHMARK(BM_ReadById)->Apply(sizes);
BENCHMARK(BM_Add)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatchLatencyInProcess)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatchLatencyCrossProcess)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
