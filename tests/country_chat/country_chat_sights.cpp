// The country room with the members' own photos, in every look:
// VEMORA_SIGHTS_DIR=folder build/tests/country_chat_sights.
#include "tests/country_chat/country_chat_fixture.h"
#include "tests/ui/sights.h"

namespace vemora::testing {
namespace {

using CountryChatSights = SightsOf<CountryChatTest>;

TEST_P(CountryChatSights, RoomWithPhotos) {
    // Each member's photo is stored as a picture of one colour at its profile path. The returned
    // link becomes that sender's photo on their messages.
    const QString anna = storeColouredPicture("uploads/users/profiles/anna/photo.jpg", QColor(0xE91E63));
    const QString ben = storeColouredPicture("uploads/users/profiles/ben/photo.jpg", QColor(0x3F51B5));
    const QString mia = storeColouredPicture("uploads/users/profiles/me/photo.jpg", QColor(0x009688));
    putMessage(1, "anna", "สวัสดีค่ะ ทุกคน! Anyone near Sukhumvit tonight?", anna);
    putMessage(2, "ben", "Hi Anna 👋", ben);
    putMessage(3, "me",
               "Hello from Mia. The night market opens at six, and it is usually very busy on Fridays.", mia);
    putMessage(4, "ben", "See you there", ben);
    openRoom();
    // All four rows must be held before the picture is saved.
    ASSERT_TRUE(spinUntil([&] { return rowIds().size() == 4; }));
    saveSight("country_room");
}

// One run per look from looks(true), named by lookName.
INSTANTIATE_TEST_SUITE_P(Looks, CountryChatSights, ::testing::ValuesIn(looks(true)), lookName);

} // namespace
} // namespace vemora::testing
