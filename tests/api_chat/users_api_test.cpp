/*
 * Tests UsersApi's discovery reads against stored member documents. It covers the first and next
 * pages that walk up and down the geohash order from the held member, the count of members of the
 * gender she wants to see, and filter's removal by age, distance, dislike and block. It also
 * covers filter's sort by whole kilometres and the profile photo lookup. memberWithHash places a
 * member by geohash alone, and memberNorth puts a 28-year-old at a real point a given distance
 * north of the member. holdMe sets the signed-in member's settings and place.
 */
#include "app/api/users_api.h"

#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/plugins/geo/geo_factory.h"
#include "common/cloud_protocol.h"
#include "tests/api_chat/chat_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QDate>

#include <gtest/gtest.h>

#include <optional>

namespace {

using vemora::testing::ApiChatTest;
using vemora::testing::blockingWait;
using vemora::testing::memberDocument;

// The signed-in member's fixed place, from which memberNorth measures.
constexpr double kMyLatitude = 13.75;
constexpr double kMyLongitude = 100.5;
// Kilometres per degree of latitude on the sphere the distances use.
constexpr double kKmPerDegree = 6371.0 * 3.14159265358979323846 / 180.0;

// Keeps the given order, so comparing lists also checks the sorting.
QStringList ids(const QList<DocumentSnapshot> &members) {
    QStringList found;
    for (const DocumentSnapshot &member : members)
        found.append(member.id());
    return found;
}

// The document is taken by value, and each key of changes replaces or adds one field, so the later
// overlay wins.
QVariantMap with(QVariantMap document, const QVariantMap &changes) {
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        document.insert(it.key(), it.value());
    return document;
}

// A member whose place orders by the given geohash; the point itself plays no part in the order.
QVariantMap memberWithHash(const QString &id, const QString &geohash, const QVariantMap &changes = {}) {
    // The point is 0,0 for every member, so only the geohash, and then the id, decide the order.
    const QVariantMap place{{"geopoint", QVariant::fromValue(GeoPoint{0, 0})}, {"geohash", geohash}};
    // The changes are merged with the place, so they can replace user_geo_point itself as well as
    // any field of memberDocument.
    return with(memberDocument(id), with({{"user_geo_point", place}}, changes));
}

// A birthday shifted by dayShift days: bornYearsAgo(25, 1) is 25 years ago plus one day, so the
// birthday is still to come and the age today is 24.
QVariantMap bornYearsAgo(int years, int dayShift = 0) {
    const QDate birth = QDate::currentDate().addYears(-years).addDays(dayShift);
    return {{"user_birth_year", qlonglong(birth.year())},
            {"user_birth_month", qlonglong(birth.month())},
            {"user_birth_day", qlonglong(birth.day())}};
}

// A member 28 years old, `km` kilometres north of the signed-in member.
QVariantMap memberNorth(const QString &id, double km, const QVariantMap &changes = {}) {
    // The latitude moves km / kKmPerDegree degrees; at about 111.19 km per degree, 1 km north is
    // about 0.00899 degrees.
    const QVariantMap place{
        {"user_geo_point", GeoFactory().point(kMyLatitude + km / kKmPerDegree, kMyLongitude).data()}};
    // Each later overlay wins: bornYearsAgo(28) replaces memberDocument's birth date, and changes
    // replace both.
    return with(with(with(memberDocument(id), place), bornYearsAgo(28)), changes);
}

// The default settings: ages 18 to 100, female members only, at most 50 km away.
QVariantMap mySettings(const QVariantMap &changes = {}) {
    return with({{"user_min_age", qlonglong(18)},
                 {"user_max_age", qlonglong(100)},
                 {"user_show_me", "female"},
                 {"user_max_distance", 50.0},
                 {"user_always_ask_pin", false}},
                changes);
}

class UsersApiTest : public ApiChatTest {
protected:
    // Holds "me" at the fixed place with the given settings (none: no settings map).
    void holdMe(const std::optional<QVariantMap> &settings = mySettings(), const QString &geohash = {}) {
        // Distance 0 puts her exactly at kMyLatitude, kMyLongitude.
        QVariantMap me = memberNorth("me", 0);
        // A geohash, when given, replaces the place with memberWithHash's 0,0 point ordered by
        // that hash.
        if (!geohash.isEmpty())
            me = with(me, memberWithHash("me", geohash));
        // Without settings the key is removed rather than left empty, so filter sees no settings
        // map at all.
        if (settings)
            me.insert("user_settings", *settings);
        else
            me.remove("user_settings");
        holdMember(me);
    }

    // Stores the members and gives their documents as read back, in the given order.
    QList<DocumentSnapshot> stored(const QList<QVariantMap> &members) {
        QList<DocumentSnapshot> read;
        for (const QVariantMap &member : members) {
            // Read back after the write, so the snapshots carry the stored ids and data that
            // filter would get from the service.
            putMember(member);
            read.append(document("Users/" + member.value("user_id").toString()));
        }
        return read;
    }

    QList<DocumentSnapshot> filtered(const QList<DocumentSnapshot> &members,
                                     const QList<DocumentSnapshot> &dislikes = {}) {
        return blockingWait(api_.filter(dislikes, members));
    }

    UsersApi api_;
};

// The discover union: members whose geohash sorts just above the member's own, and just below it, with
// the document id breaking ties, whatever the member's own document shows.
TEST_F(UsersApiTest, FirstPagesWalkAwayFromTheMembersOwnPlaceInBothDirections) {
    struct Case {
        const char *name;
        std::optional<QString> myStatus; // none: the member's document is not stored
        QStringList ascending;
        QStringList descending;
    };
    const QList<Case> cases{
        {"own document shown", "active", {"zz", "p1", "p2", "p3"}, {"aa", "q1", "q2", "q3"}},
        {"own document hidden", "hidden", {"zz", "p1", "p2", "p3"}, {"aa", "q1", "q2", "q3"}},
        {"own document missing",
         std::nullopt,
         {"q3", "q2", "q1", "aa", "zz", "p1", "p2", "p3"},
         {"p3", "p2", "p1", "zz", "aa", "q1", "q2", "q3"}},
    };
    stored({memberWithHash("p1", "m00000001"), memberWithHash("p2", "n00000000"),
            memberWithHash("p3", "z00000000"), memberWithHash("q1", "l99999999"),
            memberWithHash("q2", "c00000000"), memberWithHash("q3", "0aaaaaaaa"),
            memberWithHash("zz", "m00000000"), memberWithHash("aa", "m00000000"),
            // Never shown: not active, not a plain member, or not of the gender the member wants to see.
            memberWithHash("hidden", "m00000002", {{"user_status", "hidden"}}),
            memberWithHash("admin", "m00000003", {{"user_level", "admin"}}),
            memberWithHash("male", "m00000004", {{"user_gender", "Male"}})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed on every pass so the missing case really has no stored document; the other two
        // cases store it again.
        blockingWait(DocumentDatabase::instance().doc("Users/me").remove());
        const QVariantMap me =
            memberWithHash("me", "m00000000", {{"user_status", c.myStatus.value_or("active")}});
        if (c.myStatus)
            putMember(me);
        holdMember(me);

        EXPECT_EQ(ids(blockingWait(api_.getAscUsers())), c.ascending);
        EXPECT_EQ(ids(blockingWait(api_.getDescUsers())), c.descending);
        // getCurrentUsers gives a value only when the member's document is stored.
        EXPECT_EQ(blockingWait(api_.getCurrentUsers()).has_value(), c.myStatus.has_value());
    }
}

// There are 255 members above her and 255 below. Pages of 50, then 200, then the remaining 5, each
// continuing after the last member loaded, give every member once and in order.
TEST_F(UsersApiTest, NextPagesContinueAfterTheLastLoadedMember) {
    QStringList above;
    QStringList below;
    for (int i = 0; i < 255; ++i) {
        above.append(QStringLiteral("up%1").arg(i, 3, 10, QLatin1Char('0')));
        // Eight zero-padded digits keep string order equal to number order, e.g. i = 7 gives
        // "n00000007", and every such hash sorts above "m00000000".
        putMember(memberWithHash(above.last(), QStringLiteral("n%1").arg(i, 8, 10, QLatin1Char('0'))));
        below.append(QStringLiteral("down%1").arg(i, 3, 10, QLatin1Char('0')));
        putMember(
            memberWithHash(below.last(), QStringLiteral("l%1").arg(99999999 - i, 8, 10, QLatin1Char('0'))));
    }
    const QVariantMap me = memberWithHash("me", "m00000000");
    putMember(me);
    holdMember(me);

    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        QList<DocumentSnapshot> loaded = blockingWait(descending ? api_.getDescUsers() : api_.getAscUsers());
        ASSERT_EQ(loaded.size(), 50);
        const QList<DocumentSnapshot> second =
            blockingWait(descending ? api_.getDescUsersNext(loaded) : api_.getAscUsersNext(loaded));
        ASSERT_EQ(second.size(), 200);
        loaded += second;
        const QList<DocumentSnapshot> third =
            blockingWait(descending ? api_.getDescUsersNext(loaded) : api_.getAscUsersNext(loaded));
        // 255 - 50 - 200 leaves 5.
        EXPECT_EQ(third.size(), 5);
        loaded += third;
        EXPECT_EQ(ids(loaded), descending ? below : above);
    }
}

// The count includes the member herself when her own gender matches, and the pages never show her.
TEST_F(UsersApiTest, TheCountAndThePagesFollowTheGenderTheMemberWantsToSee) {
    struct Case {
        std::optional<QString> showMe; // none: no settings map
        qint64 count;                  // the member herself included, when she is of that gender
        qsizetype shown;               // on both first pages: never the member herself
    };
    // For "female" the count is f1, f2, f3 and her, 4, while the pages show 3. "everyone" and no
    // settings both count all seven members who are neither hidden nor admin.
    const QList<Case> cases{
        {"female", 4, 3}, {"male", 2, 2}, {"transgender", 1, 1}, {"everyone", 7, 6}, {std::nullopt, 7, 6}};
    stored({memberWithHash("f1", "a00000001"), memberWithHash("f2", "z00000002"),
            memberWithHash("f3", "z00000003"), memberWithHash("m1", "a00000004", {{"user_gender", "Male"}}),
            memberWithHash("m2", "z00000005", {{"user_gender", "Male"}}),
            memberWithHash("t1", "z00000006", {{"user_gender", "Transgender"}}),
            memberWithHash("hidden", "z00000007", {{"user_status", "hidden"}}),
            memberWithHash("admin", "z00000008", {{"user_level", "admin"}})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.showMe.value_or("no settings").toStdString());
        QVariantMap me = memberWithHash("me", "m00000000");
        if (c.showMe)
            me.insert("user_settings", mySettings({{"user_show_me", *c.showMe}}));
        else
            me.remove("user_settings");
        putMember(me);
        holdMember(me);

        EXPECT_EQ(blockingWait(api_.countUsers()), c.count);
        // countUsers also logs the number it gives.
        EXPECT_TRUE(log_.lines().contains(QStringLiteral("all user count %1").arg(c.count)));
        // Both first pages together, neither of which may include the member.
        const qsizetype shown =
            blockingWait(api_.getAscUsers()).size() + blockingWait(api_.getDescUsers()).size();
        EXPECT_EQ(shown, c.shown);
    }
}

// The count call is diverted to succeed with an empty value, which countUsers turns into -1 and
// logs.
TEST_F(UsersApiTest, ACountTheServiceDoesNotGiveIsMinusOne) {
    holdMe();
    divertDatabaseCalls(
        [](const QString &method, const QString &) { return method == vemora::cloud::method::kCount; },
        [](const engine::MethodCall &, engine::MethodResult result) { result.success(QVariant()); });
    EXPECT_EQ(blockingWait(api_.countUsers()), -1);
    EXPECT_TRUE(log_.lines().contains("all user count -1"));
}

// With ages 20 to 35 and 50 km: far is too far, me is the member herself, ben is disliked, carl is
// blocked by her, and old is 40. Dan blocked her, but that block does not remove him.
TEST_F(UsersApiTest, FilterTakesItsStepsInOrderAndSortsByWholeKilometres) {
    holdMe(mySettings({{"user_min_age", qlonglong(20)}, {"user_max_age", qlonglong(35)}}));
    const QList<DocumentSnapshot> members =
        stored({memberNorth("m39", 3.9), memberNorth("far", 60), memberNorth("me", 0), memberNorth("ben", 1),
                memberNorth("carl", 1.5), memberNorth("dan", 1.7), memberNorth("old", 2, bornYearsAgo(40)),
                memberNorth("m32", 3.2), memberNorth("near", 2.99)});
    put("Dislikes/d1", {{"disliked_user_id", "ben"}, {"disliked_by_user_id", "me"}});
    put("BlockedUsers/b1", {{"blocked_user_id", "carl"}, {"blocked_by_user_id", "me"}});
    // Who blocked the member is not removed here.
    put("BlockedUsers/b2", {{"blocked_user_id", "me"}, {"blocked_by_user_id", "dan"}});

    // The dislikes are passed in, while filter reads the blocks itself.
    const QList<DocumentSnapshot> shown = filtered(members, documents("Dislikes"));

    // Sorted by whole kilometres: dan 1, near 2 (2.99), then m39 and m32, both 3, in their input
    // order.
    EXPECT_EQ(ids(shown), QStringList({"dan", "near", "m39", "m32"}))
        << "3.9 and 3.2 km are both 3: input order";
}

// edge is 10 km north by the helper's arithmetic, and distance is measured with GeoFactory's
// kmDistance from the member's point, so the "equal" case sits exactly on the limit.
TEST_F(UsersApiTest, FilterKeepsAMemberExactlyAtTheFurthestDistance) {
    const QVariantMap edge = memberNorth("edge", 10);
    const GeoPoint at = edge.value("user_geo_point").toMap().value("geopoint").value<GeoPoint>();
    const double distance =
        GeoFactory().point(kMyLatitude, kMyLongitude).kmDistance(at.latitude, at.longitude);
    struct Case {
        const char *name;
        QVariant furthest;
        bool kept;
    };
    // A whole-number limit is read as a number (11 km lies past 10), while a string or null limit
    // keeps nobody, without throwing.
    const QList<Case> cases{
        {"equal", distance, true},
        {"0.001 km short", distance - 0.001, false},
        {"a whole number", qlonglong(11), true},
        {"not a number", "50", false},
        {"null", QVariant::fromValue(nullptr), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        holdMe(mySettings({{"user_max_distance", c.furthest}}));
        const QList<DocumentSnapshot> members = stored({edge});
        EXPECT_EQ(filtered(members).size(), c.kept ? 1 : 0);
    }
}

// Both ends, 25 and 30, are kept. "24" turns 25 tomorrow; "30-until-tomorrow" was born 31 years
// ago plus a day, so is still 30 today; "31" is out.
TEST_F(UsersApiTest, FilterKeepsBothEndsOfTheAgeRange) {
    holdMe(mySettings({{"user_min_age", qlonglong(25)}, {"user_max_age", qlonglong(30)}}));
    const QList<DocumentSnapshot> members = stored(
        {memberNorth("25", 1, bornYearsAgo(25)), memberNorth("24", 1, bornYearsAgo(25, 1)),
         memberNorth("30", 1, bornYearsAgo(30)), memberNorth("30-until-tomorrow", 1, bornYearsAgo(31, 1)),
         memberNorth("31", 1, bornYearsAgo(31))});
    EXPECT_EQ(ids(filtered(members)), QStringList({"25", "30", "30-until-tomorrow"}));
}

// Missing settings fail the call even with no members, but a missing furthest distance fails only
// once a member reaches the distance step. Members missing a birth day or a point are left out
// without failing the call.
TEST_F(UsersApiTest, FilterFailsOnMissingSettingsAndLeavesOutUnreadableMembers) {
    struct Case {
        const char *name;
        std::optional<QVariantMap> settings;
        std::optional<QVariantMap> member; // none: an empty member list
        bool fails;
    };
    QVariantMap noMinAge = mySettings();
    noMinAge.remove("user_min_age");
    QVariantMap noMaxDistance = mySettings();
    noMaxDistance.remove("user_max_distance");
    QVariantMap noBirthDay = memberNorth("m", 1);
    noBirthDay.remove("user_birth_day");
    QVariantMap noPoint = memberNorth("m", 1);
    // A place with a geohash but no geopoint.
    noPoint.insert("user_geo_point", QVariantMap{{"geohash", "w4rqnpn6h"}});
    const QList<Case> cases{
        {"no settings map", std::nullopt, std::nullopt, true},
        {"no minimum age, no members", noMinAge, std::nullopt, true},
        {"no furthest distance, no members", noMaxDistance, std::nullopt, false},
        {"no furthest distance", noMaxDistance, memberNorth("m", 1), true},
        {"a member without a birth day", mySettings(), noBirthDay, false},
        {"a member without a point", mySettings(), noPoint, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        holdMe(c.settings);
        const QList<DocumentSnapshot> members = c.member ? stored({*c.member}) : QList<DocumentSnapshot>();
        if (c.fails)
            EXPECT_ANY_THROW(filtered(members));
        else
            EXPECT_TRUE(filtered(members).isEmpty());
    }
}

// A refused blocks query leaves the blocked member in and logs one error.
TEST_F(UsersApiTest, AFailedBlocksReadLeavesBlockedMembersAndIsLogged) {
    holdMe();
    const QList<DocumentSnapshot> members = stored({memberNorth("carl", 1)});
    put("BlockedUsers/b1", {{"blocked_user_id", "carl"}, {"blocked_by_user_id", "me"}});
    refuseDatabaseCalls([](const QString &method, const QString &path) {
        return method == vemora::cloud::method::kQuery && path == "BlockedUsers";
    });
    EXPECT_EQ(ids(filtered(members)), QStringList({"carl"}));
    EXPECT_EQ(log_.startingWith("removeBlockedUsers() -> error: permission-denied").size(), 1);
}

// b2 names nobody to block, yet carl's block still removes him, and no error is logged.
TEST_F(UsersApiTest, ABlockThatNamesNobodyRemovesNobodyAndTheOthersStillHold) {
    holdMe();
    const QList<DocumentSnapshot> members = stored({memberNorth("carl", 1), memberNorth("dan", 2)});
    put("BlockedUsers/b1", {{"blocked_user_id", "carl"}, {"blocked_by_user_id", "me"}});
    put("BlockedUsers/b2", {{"blocked_by_user_id", "me"}});
    EXPECT_EQ(ids(filtered(members)), QStringList({"dan"}));
    EXPECT_TRUE(log_.startingWith("removeBlockedUsers() -> error: ").isEmpty());
}

// With no members, or none left after the distance step, the malformed dislike and block change
// nothing, and filter logs nothing about blocks.
TEST_F(UsersApiTest, WithNobodyLeftToFilterMalformedDislikesAndBlocksChangeNothing) {
    holdMe();
    put("Dislikes/d1", {{"disliked_by_user_id", "me"}});
    put("BlockedUsers/b1", {{"blocked_by_user_id", "me"}});
    struct Case {
        const char *name;
        QList<QVariantMap> members;
    };
    for (const Case &c : {Case{"no members", {}}, Case{"every member too far", {memberNorth("far", 60)}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(filtered(stored(c.members), documents("Dislikes")).isEmpty());
    }
    EXPECT_TRUE(log_.startingWith("removeBlockedUsers()").isEmpty());
}

// sortByDistance reorders in place by whole kilometres from the held member: near 2, then m39 and
// m32, both 3, in input order, then far 120. It removes nobody, not even the member 120 km away.
TEST_F(UsersApiTest, SortByDistanceOrdersByWholeKilometresFromTheHeldMember) {
    holdMe();
    QList<DocumentSnapshot> members = stored({memberNorth("m39", 3.9), memberNorth("far", 120),
                                              memberNorth("m32", 3.2), memberNorth("near", 2.99)});
    api_.sortByDistance(members);
    EXPECT_EQ(ids(members), QStringList({"near", "m39", "m32", "far"}));
}

// A missing link, a null link and a member with no document all give an empty string.
TEST_F(UsersApiTest, ProfileImageIsThePhotoLinkOrEmpty) {
    holdMe();
    QVariantMap noLink = memberDocument("nolink");
    noLink.remove("user_photo_link");
    stored({with(memberDocument("anna"), {{"user_photo_link", "https://pictures.example/anna.jpg"}}), noLink,
            with(memberDocument("null"), {{"user_photo_link", QVariant::fromValue(nullptr)}})});
    const QList<std::pair<QString, QString>> cases{
        {"anna", "https://pictures.example/anna.jpg"}, {"nolink", ""}, {"null", ""}, {"nobody", ""}};
    for (const auto &[id, link] : cases)
        EXPECT_EQ(blockingWait(api_.getUserProfileImage(id)), link) << id.toStdString();
}

} // namespace
