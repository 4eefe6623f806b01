/*
 * Tests how the Discover tab chooses the member's country chat room and whether that room may be
 * opened. CountryRoomEntryTest holds a member document with a given user_country and checks the
 * code, country name and title that countryRoomEntry returns. RoomActiveTest stores a TH room
 * document or none, then checks what roomIsActive answers. Both use the member grid fixture's
 * stored "me" member and the document database.
 */
#include "app/api/country_chat_keys.h"
#include "app/platform/document_database.h"
#include "app/screens/discover/discover_tab_state.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// One country case: the stored user_country and the room code, country name and title expected
// from it.
struct CountryCase {
    const char *name;
    QString country;
    QString code;
    QString countryName;
    QString title;
};

class CountryRoomEntryTest : public MemberGridTest, public ::testing::WithParamInterface<CountryCase> {};

TEST_P(CountryRoomEntryTest, TheFirstCellNamesTheRoomOfTheMembersCountry) {
    QVariantMap me = storedMember("me");
    me.insert("user_country", GetParam().country);
    holdMember(me);
    // countryRoomEntry is static and reads the member that holdMember put in place.
    const CountryRoomEntry entry = DiscoverTabState::countryRoomEntry();
    EXPECT_EQ(entry.code, GetParam().code);
    EXPECT_EQ(entry.countryName, GetParam().countryName);
    EXPECT_EQ(entry.title, GetParam().title);
}

// "Korea" gives KR. A name with no code keeps its name but gets code GL, and an empty country
// becomes GL with the name Global.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountryRoomEntryTest,
    ::testing::Values(CountryCase{"Thailand", "Thailand", "TH", "Thailand", "Vemora Thailand"},
                      CountryCase{"KoreaWithinSouthKorea", "Korea", "KR", "Korea", "Vemora Korea"},
                      CountryCase{"Unknown", "Unknown", "GL", "Unknown", "Vemora Unknown"},
                      CountryCase{"Empty", "", "GL", "Global", "Vemora Global"}),
    vemora::testing::caseName);

struct RoomCase {
    const char *name;
    // The stored room; none when there is no room yet.
    std::optional<QVariantMap> room;
    bool opens;
};

class RoomActiveTest : public MemberGridTest, public ::testing::WithParamInterface<RoomCase> {};

// A room opens when no document exists, when is_active is missing or null, or when it is not a
// boolean; only is_active false keeps it shut.
TEST_P(RoomActiveTest, OnlyARoomMarkedInactiveStaysShut) {
    if (GetParam().room)
        blockingWait(DocumentDatabase::instance()
                         .collection(CountryChatKeys::kRoomsCollection)
                         .doc("TH")
                         .set(*GetParam().room));
    const bool opens = blockingWait(DiscoverTabState::roomIsActive({"TH", "Thailand", "Vemora Thailand"}));
    EXPECT_EQ(opens, GetParam().opens);
    // A TH room document exists after the check in every case, including NoRoomYet, where the test
    // stored none.
    EXPECT_TRUE(
        blockingWait(
            DocumentDatabase::instance().collection(CountryChatKeys::kRoomsCollection).doc("TH").get())
            .exists());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomActiveTest,
    ::testing::Values(RoomCase{"NoRoomYet", std::nullopt, true},
                      RoomCase{"Active", QVariantMap{{"is_active", true}}, true},
                      RoomCase{"Inactive", QVariantMap{{"is_active", false}}, false},
                      RoomCase{"WithoutTheKey", QVariantMap{{"room_name", "Vemora Thailand"}}, true},
                      RoomCase{"WithoutAValue", QVariantMap{{"is_active", QVariant::fromValue(nullptr)}},
                               true},
                      RoomCase{"MarkedWithNoBoolean", QVariantMap{{"is_active", "yes"}}, true}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
