/*
 * Tests the paged member lists and the bulk deletions of the data-access objects, driven by two
 * tables with one entry per API call. The paged table names each relation's collection and its two
 * keys. One set of parameterised tests can therefore seed relations in either direction and read
 * back the other member's id; each page call builds a fresh API object. The bulk table adds the
 * line a deletion logs when it removes something. Its tests watch the collection through a live
 * query while the deletion runs.
 */
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/notifications_api.h"
#include "app/api/visits_api.h"
#include "app/platform/document_database.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <optional>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::blockingWait;
using vemora::testing::RelationsTest;
using vemora::testing::spinUntil;

using Page =
    std::function<QCoro::Task<QList<DocumentSnapshot>>(bool loadMore, std::optional<DocumentSnapshot>)>;

// A paged list: the collection, the key that names the member, the key that names the other member.
struct PagedList {
    const char *name;
    const char *collection;
    const char *memberKey;
    const char *otherKey;
    // Builds the page function. The getDislikedUsers and getblockedUsers entries pass true as
    // their first argument so that those calls page.
    std::function<Page()> page;
};

const PagedList kPagedLists[] = {
    {"getLikedUsers", "Likes", "liked_by_user_id", "liked_user_id",
     [] { return [](bool more, auto last) { return LikesApi().getLikedUsers(more, std::move(last)); }; }},
    {"getLikedMeUsers", "Likes", "liked_user_id", "liked_by_user_id",
     [] { return [](bool more, auto last) { return LikesApi().getLikedMeUsers(more, std::move(last)); }; }},
    {"getDislikedUsers", "Dislikes", "disliked_by_user_id", "disliked_user_id",
     [] {
         return
             [](bool more, auto last) { return DislikesApi().getDislikedUsers(true, more, std::move(last)); };
     }},
    {"getUserVisits", "Visits", "visited_user_id", "visited_by_user_id",
     [] { return [](bool more, auto last) { return VisitsApi().getUserVisits(more, std::move(last)); }; }},
    {"getblockedUsers", "BlockedUsers", "blocked_by_user_id", "blocked_user_id",
     [] {
         return [](bool more, auto last) {
             return BlockedUsersApi().getblockedUsers(true, more, std::move(last));
         };
     }},
};

class PagesTest : public RelationsTest, public ::testing::WithParamInterface<PagedList> {
protected:
    // `count` relations of the member, relation i `i` seconds after the first, the other member "m<i>";
    // and one relation the other way round, which no page shows.
    static void putRelations(int count) {
        const PagedList &list = GetParam();
        for (int i = 0; i < count; ++i)
            putAt(list.collection, {{list.memberKey, "me"}, {list.otherKey, QStringLiteral("m%1").arg(i)}},
                  i);
        // The reverse relation is the newest, so a page that wrongly included it would show it
        // first.
        putAt(list.collection, {{list.memberKey, "anna"}, {list.otherKey, "me"}}, 1000);
    }

    static QStringList others(const QList<DocumentSnapshot> &page) {
        QStringList ids;
        for (const DocumentSnapshot &document : page)
            ids.append(document.data().value(GetParam().otherKey).toString());
        return ids;
    }

    // Returns ids from `newest` down to `oldest`, both included; for example, (44, 25) gives m44
    // to m25, the twenty ids of a full first page.
    static QStringList expectedOthers(int newest, int oldest) {
        QStringList ids;
        for (int i = newest; i >= oldest; --i)
            ids.append(QStringLiteral("m%1").arg(i));
        return ids;
    }
};

TEST_P(PagesTest, PagesOfTwentyNewestFirstContinueAfterTheLastDocument) {
    // 45 relations give two full pages of twenty and then a page of five: m44 to m25, m24 to m5,
    // m4 to m0, and after that an empty page.
    putRelations(45);
    const Page page = GetParam().page();

    const QList<DocumentSnapshot> first = blockingWait(page(false, std::nullopt));
    EXPECT_EQ(others(first), expectedOthers(44, 25));
    const QList<DocumentSnapshot> second = blockingWait(page(true, first.last()));
    EXPECT_EQ(others(second), expectedOthers(24, 5));
    const QList<DocumentSnapshot> third = blockingWait(page(true, second.last()));
    EXPECT_EQ(others(third), expectedOthers(4, 0));
    EXPECT_TRUE(blockingWait(page(true, third.last())).isEmpty());
}

TEST_P(PagesTest, LoadingMoreNeedsTheLastDocument) {
    putRelations(1);
    // Asking for more without a last document throws std::invalid_argument from the awaited task
    // and logs one error line prefixed with the call's name.
    EXPECT_THROW(blockingWait(GetParam().page()(true, std::nullopt)), std::invalid_argument);
    EXPECT_EQ(log_.startingWith(QString::fromLatin1(GetParam().name) + "() -> error: ").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(MemberLists, PagesTest, ::testing::ValuesIn(kPagedLists), vemora::testing::caseName);

class UnpagedTest : public RelationsTest {};

TEST_F(UnpagedTest, WithoutPagingEveryDislikeAndBlockOfTheMemberComesNewestFirst) {
    for (int i = 0; i < 25; ++i) {
        putAt("Dislikes", {{"disliked_by_user_id", "me"}, {"disliked_user_id", QString::number(i)}}, i);
        putAt("BlockedUsers", {{"blocked_by_user_id", "me"}, {"blocked_user_id", QString::number(i)}}, i);
    }
    putAt("Dislikes", {{"disliked_by_user_id", "anna"}, {"disliked_user_id", "me"}}, 99);
    putAt("BlockedUsers", {{"blocked_by_user_id", "anna"}, {"blocked_user_id", "me"}}, 99);

    // Passing false turns paging off, so all 25 come back rather than twenty. They are ordered by
    // timestamp, not by id text, so "24" comes first and "0" last, and the reverse relations are
    // left out.
    const QList<DocumentSnapshot> dislikes = blockingWait(DislikesApi().getDislikedUsers(false));
    const QList<DocumentSnapshot> blocks = blockingWait(BlockedUsersApi().getblockedUsers(false));
    ASSERT_EQ(dislikes.size(), 25);
    ASSERT_EQ(blocks.size(), 25);
    EXPECT_EQ(dislikes.first().data().value("disliked_user_id"), "24");
    EXPECT_EQ(dislikes.last().data().value("disliked_user_id"), "0");
    EXPECT_EQ(blocks.first().data().value("blocked_user_id"), "24");
}

// A bulk deletion: what it is asked to remove, which documents it must leave, and its closing line.
struct BulkDeletion {
    const char *name;
    const char *collection;
    const char *memberKey;
    const char *otherKey;
    std::function<QCoro::Task<>()> run;
    // The line logged once when documents were deleted; the blocked-users entry expects a success
    // line rather than a deleted line.
    const char *doneLine;
};

const BulkDeletion kBulkDeletions[] = {
    {"deleteLikedUsers", "Likes", "liked_by_user_id", "liked_user_id",
     [] { return LikesApi().deleteLikedUsers(); }, "deleteLikedUsers() -> deleted"},
    {"deleteLikedMeUsers", "Likes", "liked_user_id", "liked_by_user_id",
     [] { return LikesApi().deleteLikedMeUsers(); }, "deleteLikedMeUsers() -> deleted"},
    {"deleteDislikedUsers", "Dislikes", "disliked_by_user_id", "disliked_user_id",
     [] { return DislikesApi().deleteDislikedUsers(); }, "deleteDislikedUsers() -> deleted"},
    {"deleteDislikedMeUsers", "Dislikes", "disliked_user_id", "disliked_by_user_id",
     [] { return DislikesApi().deleteDislikedMeUsers(); }, "deleteDislikedMeUsers() -> deleted"},
    {"deleteVisitedUsers", "Visits", "visited_by_user_id", "visited_user_id",
     [] { return VisitsApi().deleteVisitedUsers(); }, "deleteVisitedUsers() -> deleted"},
    {"deleteblockedUsers", "BlockedUsers", "blocked_by_user_id", "blocked_user_id",
     [] { return BlockedUsersApi().deleteBlockedUsers(); }, "deleteblockedUsers() -> success"},
    {"deleteUserSentNotifications", "Notifications", "n_sender_id", "n_receiver_id",
     [] { return NotificationsApi().deleteUserSentNotifications(); },
     "deleteUserSentNotifications() -> deleted"},
};

class BulkDeletionTest : public RelationsTest, public ::testing::WithParamInterface<BulkDeletion> {};

TEST_P(BulkDeletionTest, OnceAwaitedTheMembersDocumentsAreDeletedOneAtATimeAndTheOthersLeft) {
    const BulkDeletion &deletion = GetParam();
    // Four documents of this member are stored, plus one reversed document that must survive.
    for (int i = 0; i < 4; ++i)
        putAt(deletion.collection, {{deletion.memberKey, "me"}, {deletion.otherKey, QString::number(i)}}, i);
    const QString kept =
        putAt(deletion.collection, {{deletion.memberKey, "anna"}, {deletion.otherKey, "me"}}, 9);

    // Every result set the database shows while the deletion runs.
    QList<qsizetype> sizes;
    engine::EventSubscription watching =
        DocumentDatabase::instance()
            .collection(deletion.collection)
            .snapshots([&](const QList<DocumentSnapshot> &results) { sizes.append(results.size()); },
                       [](const auto &) {});
    // Waits for the first result set, the full five, before deleting, so the first recorded size
    // comes before any deletion.
    ASSERT_TRUE(spinUntil([&] { return !sizes.isEmpty(); }));

    blockingWait(deletion.run());
    const QList<DocumentSnapshot> left = documents(deletion.collection);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().path(), kept);
    EXPECT_EQ(log_.count(deletion.doneLine), 1);
    // The live query hears of the last deletion on a later turn. It may hear of several deletions at
    // once, as it is kept up on a thread of its own, but never of one undone.
    ASSERT_TRUE(spinUntil([&] { return sizes.last() == 1; }));
    EXPECT_EQ(sizes.first(), 5);
    // Reading the sizes backwards in ascending order, with no two neighbours equal, means each
    // result set is strictly smaller than the one before. For example, 5, 4, 2, 1 passes, while 5,
    // 4, 4, 1 or 5, 3, 4, 1 fails.
    EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend()) &&
                std::adjacent_find(sizes.begin(), sizes.end()) == sizes.end())
        << "sizes seen: " << sizes.size();
}

TEST_P(BulkDeletionTest, NothingToDeleteLogsNothing) {
    // With nothing stored, the deletion still completes but its done line is not logged.
    blockingWait(GetParam().run());
    EXPECT_EQ(log_.count(GetParam().doneLine), 0);
}

INSTANTIATE_TEST_SUITE_P(AccountDeletion, BulkDeletionTest, ::testing::ValuesIn(kBulkDeletions),
                         vemora::testing::caseName);

} // namespace
