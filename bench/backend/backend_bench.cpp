// The document store at 100,000 and 1,000,000 member documents, each benchmark run on the embedded store
// and then on a PostgreSQL server: the discover page, its count, a read by id, adds per second, and how
// soon a committed change reaches a live query in this process and from another program. On the embedded
// store the page is also set against a hand-written query over an index made for it.
//
// The embedded sets are generated once into /tmp/vemora-backend-bench/ (VEMORA_BENCH_DIR overrides) and
// reused by later runs. The server is the one VEMORA_BENCH_CLOUD_URL names, where the sets are generated
// once and kept, or else a throwaway server on loopback that this run starts and fills.

#include "backend/document_json.h"
#include "bench/backend/field_index.h"
#include "bench/backend/generated_member.h"
#include "bench/backend/member_set.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace vemora::backend;
using namespace vemora::bench;

namespace {

using Clock = std::chrono::steady_clock;

MemberSet &setOf(benchmark::State &state, StoreKind kind) {
    return memberSet(kind, static_cast<int>(state.range(0)));
}

const DocumentSnapshot &nthMember(const MemberSet &set, std::size_t i) {
    return set.members[i % set.members.size()];
}

void BM_DiscoverPage(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto page = set.store->query(
            discoverPage(set.collection, "Female", nthMember(set, i++), Direction::Ascending));
        found += page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["documents"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_DiscoverPageDescending(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.store->query(
            discoverPage(set.collection, "Female", nthMember(set, i++), Direction::Descending)));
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

void BM_HandWrittenPage(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    const bool decode = state.range(1) != 0;
    SqliteStatement page(*set.hand, handPageSql);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(handPage(page, nthMember(set, i++), decode));
}

// The store's page and the hand-written one (raw rows) in turns, each call timed: both meet the same
// moments of a shared machine, whose speed drifts between runs by more than the difference sought.
// `ratio` is the store's time over the hand-written query's.
void BM_DiscoverPageOverHandWritten(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    SqliteStatement page(*set.hand, handPageSql);
    Clock::duration store{}, hand{};
    std::size_t i = 0;
    for (auto _ : state) {
        const DocumentSnapshot &member = nthMember(set, i++);
        const Query query = discoverPage(set.collection, "Female", member, Direction::Ascending);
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

void BM_DiscoverCount(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    Query query = discoverPage(set.collection, "Female", std::nullopt, Direction::Ascending);
    query.limit.reset();
    // The first count builds the index of the count when the set has none yet, and on the server the index
    // of these values' own that a count finding so many earns.
    std::int64_t count = set.store->count(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(count = set.store->count(query));
    state.counters["count"] = static_cast<double>(count);
}

void BM_ReadById(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.store->get(nthMember(set, i++).path));
}

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The first query on a field that no query has used yet, while another program reads members by id: the
// query waits for the index made for it (on the server with CREATE INDEX CONCURRENTLY), the reads should
// not. The field, the birth year, is held by every member and asked for by nothing else; its index is
// removed first, so that on a kept set too every run makes it anew, and after, so that the writes of the
// benchmarks that follow keep no more indexes current than without this one. Both programs open their stores
// for the run, with nothing known of earlier runs. `longest_read_ms` is the longest of the reads that overlap
// the query; `next_query_ms`, the same query again, shows that the index was made.
void BM_FirstQueryOnNewField(benchmark::State &state, StoreKind kind) {
    MemberSet &set = setOf(state, kind);
    const std::string field = "user_birth_year";
    const Query query{.collection = set.collection,
                      .equalities = {{FieldPath::parse(field), std::int64_t{1990}}},
                      .limit = 50};
    for (auto _ : state) {
        forgetFieldIndex(set.location, field);
        const auto querying = openStore(set.location);
        enum Phase { Before, During, After };
        std::atomic<int> phase = Before, warm = 0;
        Clock::duration longest{};
        std::int64_t reads = 0;
        std::thread reader([&] {
            const auto store = openStore(set.location);
            for (std::size_t i = 0; phase != After; ++i) {
                const int startPhase = phase;
                const auto start = Clock::now();
                benchmark::DoNotOptimize(store->get(nthMember(set, i).path));
                const auto waited = Clock::now() - start;
                if (startPhase != After && phase != Before) {
                    longest = std::max(longest, waited);
                    ++reads;
                }
                ++warm;
            }
        });
        while (warm < 100)
            std::this_thread::yield();
        phase = During;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(querying->query(query));
        const auto first = Clock::now() - start;
        phase = After;
        reader.join();
        const auto again = Clock::now();
        benchmark::DoNotOptimize(querying->query(query));
        state.counters["next_query_ms"] = millis(Clock::now() - again);
        state.counters["first_query_ms"] = millis(first);
        state.counters["longest_read_ms"] = millis(longest);
        state.counters["reads"] = static_cast<double>(reads);
        state.SetIterationTime(std::chrono::duration<double>(first).count());
        forgetFieldIndex(set.location, field);
    }
}

// Acknowledged adds per second, from one program and from several writing at once (each thread with a
// store of its own, as programs on several machines have). On the server each add returns once its
// commit is flushed to disk, as the label shows.
void BM_Add(benchmark::State &state, StoreKind kind) {
    const BenchPlace place = freshPlace(kind, "Adds");
    const auto store = openStore(place.location);
    const Map data = generatedMember("someone");
    for (auto _ : state)
        benchmark::DoNotOptimize(store->add(place.collection, data));
    state.SetItemsProcessed(state.iterations());
    if (kind == StoreKind::Server && state.thread_index() == 0)
        state.SetLabel(serverFlushing());
}

void reportLatencies(benchmark::State &state, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

// The owner polls at the wake-up (same process) and from a timer every `pollEvery` (other processes).
constexpr auto pollEvery = std::chrono::milliseconds(5);

void BM_WatchLatencyInProcess(benchmark::State &state, StoreKind kind) {
    const BenchPlace place = freshPlace(kind, "WatchedHere");
    const auto store = openStore(place.location);
    const DocumentPath doc = place.collection.document("member");
    store->set(doc, {{"n", 0}});
    bool wake = false;
    store->setWakeUp([&] { wake = true; });
    std::int64_t seen = -1;
    auto handle = store->watch(discoverPage(place.collection, "Female", std::nullopt, Direction::Ascending),
                               [](const auto &) {});
    auto docWatch =
        store->watch(doc, [&](const DocumentSnapshot &s) { seen = s.data.at("n").get<std::int64_t>(); });
    store->pollChanges();
    std::vector<double> micros;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store->update(doc, {{FieldPath::parse("n"), ++n}});
        while (seen != n) {
            if (std::exchange(wake, false))
                store->pollChanges();
        }
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    reportLatencies(state, std::move(micros));
}

void BM_WatchLatencyCrossProcess(benchmark::State &state, StoreKind kind) {
    const BenchPlace place = freshPlace(kind, "WatchedFromAfar");
    const auto store = openStore(place.location);
    const DocumentPath doc = place.collection.document("member");
    store->set(doc, {{"n", 0}});
    int toChild[2];
    if (pipe(toChild) != 0)
        state.SkipWithError("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        // The writer: its own connection, one update per byte read.
        close(toChild[1]);
        const auto writer = openStore(place.location);
        char byte;
        std::int64_t n = 0;
        while (read(toChild[0], &byte, 1) == 1)
            writer->update(doc, {{FieldPath::parse("n"), ++n}});
        _exit(0);
    }
    close(toChild[0]);
    std::int64_t seen = -1;
    auto watch =
        store->watch(doc, [&](const DocumentSnapshot &s) { seen = s.data.at("n").get<std::int64_t>(); });
    store->pollChanges();
    std::vector<double> micros;
    std::int64_t n = 0;
    // Polls run on a fixed timer, unrelated to when the other process writes.
    auto nextPoll = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        const char byte = 1;
        if (write(toChild[1], &byte, 1) != 1)
            break;
        ++n;
        while (seen != n) {
            std::this_thread::sleep_until(nextPoll);
            nextPoll += pollEvery;
            store->pollChanges();
        }
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    close(toChild[1]);
    waitpid(child, nullptr, 0);
    reportLatencies(state, std::move(micros));
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(100000)->Arg(1000000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

struct Registered {
    const char *name;
    void (*run)(benchmark::State &, StoreKind);
    void (*configure)(benchmark::internal::Benchmark *);
    bool embeddedOnly = false;
};

const Registered benchmarks[] = {
    {"BM_DiscoverPage", BM_DiscoverPage, sizes},
    {"BM_DiscoverPageDescending", BM_DiscoverPageDescending, sizes},
    {"BM_HandWrittenPage", BM_HandWrittenPage,
     [](benchmark::internal::Benchmark *b) {
         b->ArgsProduct({{100000, 1000000}, {0, 1}})
             ->Repetitions(5)
             ->ReportAggregatesOnly(true)
             ->Unit(benchmark::kMicrosecond);
     },
     true},
    {"BM_DiscoverPageOverHandWritten", BM_DiscoverPageOverHandWritten, sizes, true},
    {"BM_DiscoverCount", BM_DiscoverCount, sizes},
    {"BM_ReadById", BM_ReadById, sizes},
    {"BM_FirstQueryOnNewField", BM_FirstQueryOnNewField,
     [](benchmark::internal::Benchmark *b) {
         b->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
     }},
    {"BM_Add", BM_Add,
     [](benchmark::internal::Benchmark *b) {
         b->Iterations(3000)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
     }},
    {"BM_WatchLatencyInProcess", BM_WatchLatencyInProcess,
     [](benchmark::internal::Benchmark *b) {
         b->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);
     }},
    {"BM_WatchLatencyCrossProcess", BM_WatchLatencyCrossProcess,
     [](benchmark::internal::Benchmark *b) {
         b->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
     }},
};

} // namespace

// Each benchmark on both stores, one after the other, so that their figures stand side by side; the
// server is started (or reached) only when a server benchmark is selected.
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const Registered &each : benchmarks)
        for (const StoreKind kind : {StoreKind::Embedded, StoreKind::Server})
            if (kind == StoreKind::Embedded || !each.embeddedOnly)
                each.configure(benchmark::RegisterBenchmark(
                    (std::string(each.name) + "/" + storeName(kind)).c_str(), each.run, kind));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
