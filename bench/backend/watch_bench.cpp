// A live chat of 10,000 messages, newest first, in this process: one message added, time from the write
// to the listener holding the new result, for a listener of whole results and one of changes.
//
// The messages are written once per run into a fresh folder under /tmp/vemora-watch-bench/
// (VEMORA_BENCH_DIR overrides the parent).

#include "backend/document_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

using namespace vemora::backend;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path freshFolder(const std::string &name) {
    const char *parent = std::getenv("VEMORA_BENCH_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(parent ? parent : "/tmp") / "vemora-watch-bench" / name;
    std::filesystem::remove_all(folder);
    return folder;
}

const CollectionPath &messages() {
    static const CollectionPath path = CollectionPath::parse("Chats/a_b/messages");
    return path;
}

// A text message as a send writes it.
Map message(std::int64_t second) {
    return {{"message_text", "a message of an ordinary length, " + std::to_string(second)},
            {"message_sender_id", second % 2 == 0 ? "a" : "b"},
            {"message_type", "text"},
            {"message_read", false},
            {"message_time", Timestamp{1700000000 + second, 0}}};
}

struct Chat {
    DocumentStore store;
    bool wake = false;
    std::int64_t sent = 0;

    explicit Chat(const std::string &name, std::int64_t count)
        : store(freshFolder(name)) {
        for (; sent < count; ++sent)
            store.add(messages(), message(sent));
        store.setWakeUp([this] { wake = true; });
    }
    static Query newestFirst() {
        return Query{.collection = messages(),
                     .orderBy = {{FieldPath::parse("message_time"), Direction::Descending}}};
    }
    // Adds one message and polls at each wake-up until `arrived` says the listener has it: the time from
    // the write to the listener, and the part of it after the write returned (the delivery).
    template <typename Arrived> std::pair<double, double> sendOne(Arrived arrived) {
        const auto start = Clock::now();
        store.add(messages(), message(sent++));
        const auto written = Clock::now();
        while (!arrived())
            if (std::exchange(wake, false))
                store.pollChanges();
        const auto end = Clock::now();
        return {std::chrono::duration<double>(end - start).count(),
                std::chrono::duration<double>(end - written).count()};
    }
};

struct Timings {
    std::vector<double> total;
    std::vector<double> delivery;

    void add(benchmark::State &state, std::pair<double, double> one) {
        total.push_back(one.first);
        delivery.push_back(one.second);
        state.SetIterationTime(one.first);
    }
    void report(benchmark::State &state) {
        for (auto [name, seconds] : {std::pair{"", &total}, std::pair{"delivery_", &delivery}}) {
            std::sort(seconds->begin(), seconds->end());
            state.counters[std::string(name) + "median_us"] = (*seconds)[seconds->size() / 2] * 1e6;
            state.counters[std::string(name) + "p99_us"] = (*seconds)[seconds->size() * 99 / 100] * 1e6;
        }
    }
};

void BM_NewMessageToWholeResults(benchmark::State &state) {
    Chat chat("whole", state.range(0));
    std::size_t size = 0;
    auto handle = chat.store.watch(Chat::newestFirst(), [&](const auto &results) { size = results.size(); });
    chat.store.pollChanges();
    Timings timings;
    for (auto _ : state) {
        const std::size_t before = size;
        timings.add(state, chat.sendOne([&] { return size == before + 1; }));
    }
    timings.report(state);
}

void BM_NewMessageToChanges(benchmark::State &state) {
    Chat chat("changes", state.range(0));
    std::size_t size = 0;
    std::size_t added = 0;
    auto handle = chat.store.watchChanges(Chat::newestFirst(), [&](const auto &results, const auto &changes) {
        size = results.size();
        added += static_cast<std::size_t>(
            std::count_if(changes.begin(), changes.end(),
                          [](const DocumentChange &c) { return c.type == DocumentChange::Type::Added; }));
    });
    chat.store.pollChanges();
    Timings timings;
    for (auto _ : state) {
        const std::size_t before = added;
        timings.add(state, chat.sendOne([&] { return added == before + 1; }));
    }
    benchmark::DoNotOptimize(size);
    timings.report(state);
}

// The first result of the same watch: the whole chat read with its sort keys.
void BM_FirstResult(benchmark::State &state) {
    Chat chat("first", state.range(0));
    for (auto _ : state) {
        std::size_t size = 0;
        auto handle =
            chat.store.watch(Chat::newestFirst(), [&](const auto &results) { size = results.size(); });
        chat.store.pollChanges();
        benchmark::DoNotOptimize(size);
    }
}

} // namespace

BENCHMARK(BM_FirstResult)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewMessageToWholeResults)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewMessageToChanges)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
