// The profile editing screen in every look: VEMORA_SIGHTS_DIR=folder build/tests/edit_profile_sights.
#include "app/platform/document_database.h"
#include "app/screens/edit_profile/edit_profile_screen.h"
#include "app/screens/edit_profile/gallery_image_card.h"
#include "app/screens/edit_profile/user_gallery.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/ui/sights.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vemora::testing {
namespace {

// "me" with a real photo, a biography and a gender, and real pictures in the first `filled` slots.
class EditingFixture : public AccountRemovalTest {
protected:
    // Stores one coloured picture for each filled slot under "image_<slot>". It then holds "me"
    // with a blue profile photo and that gallery, and writes a biography and a gender into the
    // stored document. `filled` must stay within the nine colours, because colours[slot] is read
    // without a bound check.
    EditProfileScreen *openEditing(int filled) {
        static const QColor colours[] = {0xE91E63, 0x3F51B5, 0x009688, 0xFF9800, 0x9C27B0,
                                         0x4CAF50, 0x795548, 0x00BCD4, 0xF44336};
        QVariantMap gallery;
        for (int slot = 0; slot < filled; ++slot)
            gallery.insert(
                QString("image_%1").arg(slot),
                storeColouredPicture(QString("uploads/users/gallery/me/%1.jpg").arg(slot), colours[slot]));
        holdMe(storeColouredPicture("uploads/users/profiles/me/photo.jpg", QColor(0x2196F3)), gallery);
        blockingWait(DocumentDatabase::instance()
                         .doc("Users/me")
                         .update({{"user_bio", "Baker by day, stargazer by night. Looking for someone to "
                                               "share long walks and warm bread."},
                                  {"user_gender", "Female"}}));
        // Held again after the update, so the member the screen reads carries the biography and
        // gender just written.
        holdMember(storedMember("me"));
        auto *screen = new EditProfileScreen;
        openAsOnlyPage(screen);
        return screen;
    }
};

using EditProfileSights = SightsOf<EditingFixture>;

TEST_P(EditProfileSights, FullGallery) {
    // Every slot is filled, so every card shows a picture and a delete badge.
    EditProfileScreen *screen = openEditing(UserGallery::kSlots);
    saveSight("edit_profile-full");
    // The biography and the gender below the gallery.
    QScrollBar *bar = screen->findChild<QScrollArea *>()->verticalScrollBar();
    // Scrolling to the bar's maximum brings the end of the form into the second picture.
    bar->setValue(bar->maximum());
    saveSight("edit_profile-full-end");
}

TEST_P(EditProfileSights, EmptyGallery) {
    // With no pictures, every slot shows its placeholder.
    openEditing(0);
    saveSight("edit_profile-empty");
}

TEST_P(EditProfileSights, DeleteConfirmation) {
    EditProfileScreen *screen = openEditing(3);
    // Slot 1 is filled, so tapping its badge opens the delete confirmation over the screen. The
    // picture is taken only once the navigator holds two pages.
    tap(screen->findChild<UserGallery *>()->card(1)->badge());
    ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
    saveSight("edit_profile-delete");
}

TEST_P(EditProfileSights, PictureSourceSheet) {
    EditProfileScreen *screen = openEditing(3);
    // With three pictures stored, slot 4 is empty, so tapping the card itself opens the picture
    // source sheet.
    tap(screen->findChild<UserGallery *>()->card(4));
    ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
    saveSight("edit_profile-source");
}

// Each test runs once per look, and each instance is named by lookName.
INSTANTIATE_TEST_SUITE_P(Looks, EditProfileSights, ::testing::ValuesIn(looks(true)), lookName);

} // namespace
} // namespace vemora::testing
