/*
 * Checks the store's live queries. For each query in a table, seeded random writes are made, and
 * after every pollChanges the result delivered through watchChanges must equal a fresh store
 * query. Replaying the delivered changes over the previous result with applied must also yield the
 * new result. A second test follows a chat-like list ordered newest first and checks that each
 * write arrives as a single step at its old and new index.
 */
#include "store_fixture.h"

#include <random>

using namespace vemora::backend;

namespace {

// Ids are compared before whole snapshots so that a wrong order shows up as a readable failure.
std::vector<std::string> idsOf(const std::vector<DocumentSnapshot> &documents) {
    std::vector<std::string> ids;
    for (const auto &document : documents)
        ids.push_back(document.id());
    return ids;
}

// The previous result with the steps applied one after another, each checked against the list it acts on.
std::vector<DocumentSnapshot> applied(std::vector<DocumentSnapshot> list,
                                      const std::vector<DocumentChange> &changes) {
    // Every step other than Added takes the document out at oldIndex, and every step other than
    // Removed puts it in at newIndex of the shortened list. So for [x, y, z], a Modified y with
    // old 1 and new 2 gives [x, z], then [x, z, y].
    for (const DocumentChange &change : changes) {
        if (change.type != DocumentChange::Type::Added) {
            // oldIndex must name an existing entry, while newIndex may equal the size, which means
            // the end. That is why the checks use >= here and > below.
            if (change.oldIndex >= list.size()) {
                ADD_FAILURE() << "a step takes out index " << change.oldIndex << " of " << list.size();
                return list;
            }
            EXPECT_EQ(list[change.oldIndex].path.str(), change.document->path.str());
            if (change.type == DocumentChange::Type::Removed) {
                EXPECT_EQ(list[change.oldIndex], *change.document);
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(change.oldIndex));
        }
        if (change.type != DocumentChange::Type::Removed) {
            if (change.newIndex > list.size()) {
                ADD_FAILURE() << "a step puts in at index " << change.newIndex << " of " << list.size();
                return list;
            }
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(change.newIndex), *change.document);
        }
    }
    return list;
}

// One live query of the table: its name and how it is made from the cursor document.
struct LiveCase {
    const char *name;
    // The cursor is passed in so that the startAfter cases can begin after the stored cursor
    // document.
    std::function<Query(const CollectionPath &, const DocumentSnapshot &cursor)> make;

    friend void PrintTo(const LiveCase &live, std::ostream *out) { *out << live.name; }
};

FieldPath f(const char *dotted) {
    return FieldPath::parse(dotted);
}

const LiveCase liveCases[] = {
    {"ById", [](const auto &c, const auto &) { return Query{.collection = c}; }},
    {"ScoreAscending",
     [](const auto &c, const auto &) { return Query{.collection = c, .orderBy = {{f("score")}}}; }},
    {"ScoreDescending",
     [](const auto &c, const auto &) {
         return Query{.collection = c, .orderBy = {{f("score"), Direction::Descending}}};
     }},
    {"GroupByScoreLimited",
     [](const auto &c, const auto &) {
         return Query{
             .collection = c, .equalities = {{f("group"), "a"}}, .orderBy = {{f("score")}}, .limit = 5};
     }},
    {"ScoreDescendingLimited",
     [](const auto &c, const auto &) {
         return Query{.collection = c, .orderBy = {{f("score"), Direction::Descending}}, .limit = 3};
     }},
    {"TimeThenScoreMixedDirectionsLimited",
     [](const auto &c, const auto &) {
         return Query{
             .collection = c, .orderBy = {{f("at")}, {f("score"), Direction::Descending}}, .limit = 7};
     }},
    {"ScoreAfterCursor",
     [](const auto &c, const auto &cursor) {
         return Query{.collection = c, .orderBy = {{f("score")}}, .startAfter = cursor};
     }},
    {"TagDescendingAfterCursorLimited",
     [](const auto &c, const auto &cursor) {
         return Query{.collection = c,
                      .orderBy = {{f("tag"), Direction::Descending}},
                      .startAfter = cursor,
                      .limit = 6};
     }},
    {"GroupByIdLimited",
     [](const auto &c, const auto &) {
         return Query{.collection = c, .equalities = {{f("group"), "b"}}, .limit = 4};
     }},
    {"NewestFirstLimited",
     [](const auto &c, const auto &) {
         return Query{.collection = c, .orderBy = {{f("at"), Direction::Descending}}, .limit = 10};
     }},
    {"LimitZero", [](const auto &c,
                     const auto &) { return Query{.collection = c, .orderBy = {{f("score")}}, .limit = 0}; }},
    {"ContradictoryFilters",
     [](const auto &c, const auto &) {
         // Requires group to equal both "a" and "b" at once.
         return Query{.collection = c, .equalities = {{f("group"), "a"}, {f("group"), "b"}}};
     }},
};

// Random members of a small collection: few values, so that ties (broken by the id) are common, numbers
// of both kinds that are equal or that a double cannot tell apart, and values of other types in an
// order field.
class RandomWrites {
public:
    // A fixed seed makes each run's writes repeat exactly.
    explicit RandomWrites(unsigned seed)
        : _random(seed) {}

    Map document() {
        Map data;
        // pick(3) gives 0, 1 or 2. The value 2 leaves the field out, so about a third of the
        // documents have no group.
        if (const int group = pick(3); group < 2)
            data.insert_or_assign("group", group == 0 ? "a" : "b");
        // 9007199254740993 is 2^53+1, which a double rounds to 9007199254740992. The int64 and the
        // double therefore compare differently only when exact integers are kept. The null, text
        // and bool values put other types in the order field.
        static const std::vector<Value> scores{
            0,       1,      2,   3, 2.0, 2.5, 3.0, -1.5, std::int64_t{9007199254740993}, 9007199254740992.0,
            nullptr, "text", true};
        if (pick(8) > 0)
            data.insert_or_assign("score", scores[pick(scores.size())]);
        if (pick(6) > 0)
            data.insert_or_assign("at", Timestamp{static_cast<std::int64_t>(pick(4)),
                                                  static_cast<std::int32_t>(pick(2) * 500)});
        static const std::vector<Value> tags{"x", "y", "a", "ab", "é", "Z", 7};
        if (pick(5) > 0)
            data.insert_or_assign("tag", tags[pick(tags.size())]);
        data.insert_or_assign("n", pick(3)); // a change of data that keeps the place
        return data;
    }
    // Only thirty ids, d0 to d29, so writes often land on a document that already exists.
    std::string id() { return "d" + std::to_string(pick(30)); }
    std::size_t pick(std::size_t below) {
        // Callers pass at least 1, and the result lies in [0, below).
        return std::uniform_int_distribution<std::size_t>(0, below - 1)(_random);
    }

private:
    std::mt19937 _random;
};

class LiveResults : public StoreCaseTest<LiveCase> {};

// After every poll the delivered result equals a fresh reading of the query, and the steps delivered take
// the previous result to it.
TEST_P(LiveResults, FollowRandomWritesExactly) {
    const CollectionPath items = collection("Items");
    // The cursor is itself a member of the collection, so it can appear in results. The cleanup at
    // the end of each seed keeps it.
    store->set(items.document("cursor"), {{"score", 2}, {"at", Timestamp{1, 0}}, {"tag", "ab"}});
    const DocumentSnapshot cursor = store->get(items.document("cursor"));
    const Query query = testCase().make(items, cursor);

    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomWrites writes(seed);
        // Fifteen writes to at most fifteen distinct ids, since ids repeat.
        for (int i = 0; i < 15; ++i)
            store->set(items.document(writes.id()), writes.document());

        std::vector<DocumentSnapshot> previous;
        std::vector<DocumentSnapshot> delivered;
        int deliveries = 0;
        // Watching starts after the initial writes, so the first delivery builds the whole result
        // from an empty previous list.
        auto handle = store->watchChanges(query, [&](const std::vector<DocumentSnapshot> &results,
                                                     const std::vector<DocumentChange> &changes) {
            ++deliveries;
            EXPECT_EQ(idsOf(applied(previous, changes)), idsOf(results));
            EXPECT_EQ(applied(previous, changes), results);
            // previous feeds the next replay, and delivered is checked against a fresh query after
            // each poll.
            previous = delivered = results;
        });
        store->pollChanges();
        ASSERT_EQ(deliveries, 1);
        for (int round = 0; round < 80; ++round) {
            // One to three writes per round before a poll, so a single delivery can carry several
            // changes.
            for (std::size_t write = writes.pick(3) + 1; write > 0; --write) {
                // Kinds 0–4 set a document, 5–6 update "n" when the document exists, 7–8 remove,
                // and 9 writes to another collection, which must not change the result.
                const std::size_t kind = writes.pick(10);
                const DocumentPath path = items.document(writes.id());
                if (kind < 5)
                    store->set(path, writes.document());
                else if (kind < 7 && store->get(path).exists)
                    store->update(path, {{f("n"), static_cast<std::int64_t>(writes.pick(3))}});
                else if (kind < 9)
                    store->remove(path);
                else
                    store->set(collection("Other").document("x"), writes.document());
            }
            store->pollChanges();
            const auto fresh = store->query(query);
            ASSERT_EQ(idsOf(delivered), idsOf(fresh)) << "round " << round;
            ASSERT_EQ(delivered, fresh) << "round " << round;
        }
        // Removing everything but the cursor lets the next seed start from the same base.
        for (const auto &document : store->query(Query{.collection = items}))
            if (document.id() != "cursor")
                store->remove(document.path);
    }
}

class LiveSteps : public StoreTest {};
INSTANTIATE_ON_EVERY_STORE(LiveSteps);

// What a chat's list sees: every document Added on the first delivery, then one step per change, at its
// index.
TEST_P(LiveSteps, EachChangeIsOneStepAtItsPlace) {
    const CollectionPath chat = collection("Chats/c1/messages");
    // Times run from 0 to 99, so in descending order m1099 comes first and m1000 last, at index
    // 99.
    for (int i = 0; i < 100; ++i)
        store->set(chat.document("m" + std::to_string(1000 + i)), {{"at", Timestamp{i, 0}}, {"read", false}});
    // The steps' documents live as long as the call: what is looked at later is copied.
    struct Step {
        DocumentChange::Type type;
        std::size_t oldIndex;
        std::size_t newIndex;
        DocumentSnapshot document;
    };
    std::vector<std::vector<Step>> steps;
    std::vector<DocumentSnapshot> last;
    // Keeps the latest results and one vector of copied steps per delivery.
    const auto recorded = [&](const auto &results, const std::vector<DocumentChange> &changes) {
        last = results;
        steps.emplace_back();
        for (const DocumentChange &change : changes)
            steps.back().push_back({change.type, change.oldIndex, change.newIndex, *change.document});
    };
    auto handle = store->watchChanges(
        Query{.collection = chat, .orderBy = {{f("at"), Direction::Descending}}}, recorded);
    store->pollChanges();
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].size(), 100u);
    EXPECT_EQ(steps[0][0].type, DocumentChange::Type::Added);
    EXPECT_EQ(steps[0][99].newIndex, 99u);
    EXPECT_EQ(steps[0][99].document.id(), "m1000");

    // Requires the latest delivery to hold exactly one step. oldIndex is checked only when the
    // step isn't Added, and newIndex only when it isn't Removed, matching how applied uses them.
    const auto only = [&](DocumentChange::Type type, std::size_t oldIndex, std::size_t newIndex,
                          const char *id) {
        ASSERT_EQ(steps.back().size(), 1u);
        const Step &change = steps.back()[0];
        EXPECT_EQ(change.type, type);
        if (type != DocumentChange::Type::Added) {
            EXPECT_EQ(change.oldIndex, oldIndex);
        }
        if (type != DocumentChange::Type::Removed) {
            EXPECT_EQ(change.newIndex, newIndex);
        }
        EXPECT_EQ(change.document.id(), id);
    };
    // Time 200 is newer than every message, so "new" goes in at index 0 and the list grows to 101.
    store->set(chat.document("new"), {{"at", Timestamp{200, 0}}, {"read", false}});
    store->pollChanges();
    only(DocumentChange::Type::Added, 0, 0, "new");
    // m1050 sits after "new" and the 49 messages with later times, at index 50. Changing "read"
    // does not move it.
    store->update(chat.document("m1050"), {{f("read"), true}});
    store->pollChanges();
    only(DocumentChange::Type::Modified, 50, 50, "m1050");
    EXPECT_EQ(steps.back()[0].document.data.at("read"), Value(true));
    // Time -1 is the oldest, so m1050 leaves index 50 and goes in at 100, the end of the remaining
    // 100 entries.
    store->update(chat.document("m1050"), {{f("at"), Timestamp{-1, 0}}});
    store->pollChanges();
    only(DocumentChange::Type::Modified, 50, 100, "m1050");
    // m1099 is second, after "new", so it leaves from index 1. The newIndex of 0 given here is not
    // checked.
    store->remove(chat.document("m1099"));
    store->pollChanges();
    only(DocumentChange::Type::Removed, 1, 0, "m1099");
    // 101 entries minus the removed one leaves 100, with m1050 moved to the end.
    EXPECT_EQ(last.size(), 100u);
    EXPECT_EQ(last.back().id(), "m1050");
}

INSTANTIATE_CASES_ON_EVERY_STORE(LiveResults, ::testing::ValuesIn(liveCases));

} // namespace
