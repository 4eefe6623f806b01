// The home shell on each tab, with both badges, in every look: VEMORA_SIGHTS_DIR=folder
// build/tests/home_sights.
#include "app/platform/document_database.h"
#include "app/screens/home_screen.h"
#include "app/screens/home_tab_entry.h"
#include "tests/home/home_fixture.h"
#include "tests/support/stored_picture.h"
#include "tests/ui/sights.h"

namespace vemora::testing {
namespace {

using HomeSights = SightsOf<HomeTest>;

// Seeds "me", six members, three notices and one conversation before opening home, so both badges
// have counts to show in every sight.
TEST_P(HomeSights, EveryTab) {
    placeMembers("w", 6, true);
    updateMe(
        {{"user_fullname", "Mia Rose Chan"},
         {"user_locality", "Bangkok"},
         {"user_country", "Thailand"},
         {"user_total_visits", qlonglong(12)},
         {"user_total_disliked", qlonglong(3)},
         {"user_photo_link", storeColouredPicture("uploads/users/profiles/me/real.jpg", QColor(0x3F51B5))}});
    // The third argument of putNotice is 60, 120 and 180 for i = 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        putNotice(QString("n%1").arg(i), false, 60 * (i + 1));
    putConversation("anna", false);
    openHome();
    const QStringList tabs = {"discover", "friends", "notifications", "chats", "profile"};
    const QList<HomeTabEntry *> entries = home_->findChildren<HomeTabEntry *>();
    // The labels are in the look's language.
    ASSERT_TRUE(spinUntil([&] {
        // Index 2 is the notifications entry and index 3 the chats entry, in the order of tabs;
        // their badges, read from the accessible names, must reach 3 and 1 before any sight is
        // taken.
        return badge(entries.at(2)->accessibleName()) == "3" && badge(entries.at(3)->accessibleName()) == "1";
    }));
    for (int index = 0; index < tabs.size(); ++index) {
        tap(entries.at(index));
        // Each sight is saved only once the tapped entry reports selected, so it shows the new tab
        // and not the previous one.
        ASSERT_TRUE(spinUntil([&] { return entries.at(index)->isSelected(); }));
        saveSight("home-" + tabs.at(index));
    }
}

// One instance per look, each named by lookName.
INSTANTIATE_TEST_SUITE_P(Looks, HomeSights, ::testing::ValuesIn(looks()), lookName);

} // namespace
} // namespace vemora::testing
