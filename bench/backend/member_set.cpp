/*
 * Keeps one MemberSet per store kind and member count, building it on first request. The embedded
 * set lives in two files under benchFolder, and both are regenerated when either one is missing.
 * The server set is the collection "Users<count>", generated unless serverHasMembers finds it
 * whole. Each generation is timed to stderr, and after insertion the set gets up to 200 snapshots
 * to start pages after.
 */
#include "bench/backend/member_set.h"

#include "bench/backend/member_set_generation.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

using namespace vemora::backend;

namespace vemora::bench {
namespace {

void timed(int count, StoreKind kind, const std::function<void()> &generate) {
    const auto start = std::chrono::steady_clock::now();
    generate();
    std::fprintf(stderr, "generated %d members on the %s store in %.1f s\n", count, storeName(kind),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

MemberSet embeddedSet(int count) {
    std::filesystem::create_directories(benchFolder());
    // A count of 1000 gives users-1000.sqlite and hand-1000.sqlite.
    const auto file = benchFolder() / ("users-" + std::to_string(count) + ".sqlite");
    const auto handFile = benchFolder() / ("hand-" + std::to_string(count) + ".sqlite");
    if (!std::filesystem::exists(file) || !std::filesystem::exists(handFile))
        timed(count, StoreKind::Embedded, [&] { generateEmbeddedMembers(file, handFile, count); });
    MemberSet set{file,
                  std::make_unique<DocumentStore>(file),
                  CollectionPath::parse("Users"),
                  {},
                  std::make_unique<SqliteDatabase>(handFile)};
    set.hand->execute("PRAGMA cache_size = -32768"); // as the store reads its own file
    return set;
}

MemberSet serverSet(int count) {
    // A count of 1000 gives "Users1000", so sets of several sizes share one server database.
    const CollectionPath collection = CollectionPath::parse("Users" + std::to_string(count));
    if (!serverHasMembers(benchServer(), collection))
        timed(count, StoreKind::Server, [&] { generateServerMembers(benchServer(), collection, count); });
    // The server set has no hand-written table, so hand stays null.
    return {benchServer(), std::make_unique<DocumentStore>(benchServer()), collection, {}, nullptr};
}

} // namespace

MemberSet &memberSet(StoreKind kind, int count) {
    // Map nodes never move, so references returned earlier stay valid after later sets are added.
    static std::map<std::pair<StoreKind, int>, MemberSet> sets;
    auto found = sets.find({kind, count});
    if (found != sets.end())
        return found->second;
    MemberSet &set = sets.emplace(std::pair{kind, count},
                                  kind == StoreKind::Embedded ? embeddedSet(count) : serverSet(count))
                         .first->second;
    // The first members by id: their places in the page order are random.
    set.members = set.store->query(Query{.collection = set.collection, .limit = 200});
    return set;
}

} // namespace vemora::bench
