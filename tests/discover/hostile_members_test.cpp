/*
 * Stores a member document altered by an SQL JSON expression beside a plain one. It then checks
 * that the discover grid shows the plain member, shows the altered one only when its case says so,
 * builds a card for each shown member, and leaves no uncaught error or crash reason. The altered
 * member sits 2 km away and the plain one 1 km, so the expected order is good, then odd.
 */
#include "app/screens/discover/discover_tab.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/discover/users_grid.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A member document that another program wrote in a shape of its own: `data` is the SQL that stores
// it over the member as sign-up wrote it. The grid shows it when it still reads as a member.
struct HostileMember {
    const char *name;
    QString data;
    bool shown;
};

class HostileMemberTest : public MemberGridTest, public ::testing::WithParamInterface<HostileMember> {};

TEST_P(HostileMemberTest, TheGridShowsTheMembersBesideIt) {
    putMember(nearbyMember("good", 1));
    putMember(nearbyMember("odd", 2));
    // The edit is applied to the stored document under cloudDir_, after putMember has written it.
    editStoredDocument(cloudDir_.path(), "Users", "odd", GetParam().data);
    auto *tab = new DiscoverTab;
    openOverFirstPage(tab);

    ASSERT_TRUE(spinUntil([&] { return tab->grid() && tab->grid()->isVisible(); }));
    QStringList shown;
    for (const DocumentSnapshot &member : *tab->state().shownList())
        shown.append(member.id());
    EXPECT_EQ(shown, GetParam().shown ? QStringList({"good", "odd"}) : QStringList({"good"}));
    // Index 0 is the country room cell, so member cells run from 1 up to the number shown.
    for (int index = 1; index <= shown.size(); ++index) {
        auto *cell = qobject_cast<MemberCell *>(tab->grid()->builtCell(index));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(spinUntil([&] { return cell->card() != nullptr; })) << shown[index - 1].toStdString();
    }
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
    EXPECT_TRUE(crashReasons().isEmpty()) << crashReasons().join('\n').toStdString();
}

// In these cases a bad birth year, geo point, name, photo or nesting depth drops the member, while
// a bad gallery, settings, school or registration date leaves it shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMemberTest,
    ::testing::Values(
        HostileMember{"BirthYearIsText", "json_set(data, '$.user_birth_year', '1995')", false},
        HostileMember{"BirthYearFarBack", "json_set(data, '$.user_birth_year', -2147483647)", false},
        HostileMember{"BirthYearTooLargeForADouble", "json_set(data, '$.user_birth_year', json('1e400'))",
                      false},
        HostileMember{"NoGeoPoint", "json_remove(data, '$.user_geo_point.geopoint')", false},
        HostileMember{"NestedDeeperThanTheStoreReads",
                      "json_set(data, '$.user_bio', json('" + nestedLists(70) + "'))", false},
        HostileMember{"NameIsANumber", "json_set(data, '$.user_fullname', 5)", false},
        HostileMember{"PhotoIsAMap", "json_set(data, '$.user_photo_link', json('{\"a\":1}'))", false},
        HostileMember{"GalleryIsAList", "json_set(data, '$.user_gallery', json('[\"x\"]'))", true},
        HostileMember{"SettingsAreText", "json_set(data, '$.user_settings', 'none')", true},
        HostileMember{"SchoolIsANumber", "json_set(data, '$.user_school', 7)", true},
        HostileMember{"RegisteredAtTheEndOfTime",
                      "json_set(data, '$.user_reg_date', json('" + storedTime("9223372036854775807") + "'))",
                      true}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
