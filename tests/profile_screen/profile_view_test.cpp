/*
 * Checks how ProfileScreen presents a member: the texts and action widgets for another member and
 * for oneself, a join time that follows a test clock, redraws when the signed-in member changes,
 * and the dialog form. It also checks the picture pager's layout at several window shapes, its
 * page count and its dots. Stored member documents are edited before openProfile so the screen
 * starts from them. Widgets are found by object name through shown or by text through visibleTexts
 * and pressable, and spinUntil waits wherever layout or loading is asynchronous.
 */
#include "app/models/user_model.h"
#include "app/platform/field_value.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "app/toolkit/page_view.h"
#include "tests/profile_screen/profile_screen_fixture.h"
#include "tests/support/screen_queries.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <QImage>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class ProfileViewTest : public ProfileScreenTest {
protected:
    static toolkit::PageView *pictures(const ProfileScreen *profile) {
        return profile->findChild<toolkit::PageView *>("profilePictures");
    }
    // Where the pictures lie on the profile.
    static QRect picturesArea(const ProfileScreen *profile) {
        const toolkit::PageView *pager = pictures(profile);
        // The pager's top-left corner mapped into profile coordinates, with its size, so it can be
        // compared with the profile's own width and centre.
        return QRect(pager->mapTo(profile, QPoint(0, 0)), pager->size());
    }
    // Anna with `count` grey pictures, the photo first.
    void giveAnnaPictures(int count) {
        QVariantMap anna = storedMember("anna");
        anna.insert("user_photo_link",
                    storeColouredPicture("uploads/users/profiles/anna/photo.png", Qt::gray));
        QVariantMap gallery;
        // For count 3 the photo is followed by gallery entries image_0 and image_1, stored at
        // gallery/anna/1.png and 2.png; count 1 leaves an empty gallery map.
        for (int i = 1; i < count; ++i)
            gallery.insert(
                QString("image_%1").arg(i - 1),
                storeColouredPicture(QString("uploads/users/gallery/anna/%1.png").arg(i), Qt::gray));
        anna.insert("user_gallery", gallery);
        putMember(anna);
    }
};

TEST_F(ProfileViewTest, AnotherMembersProfileShowsTheirDetailsAndEveryAction) {
    ProfileScreen *profile = openProfile("anna");
    const QStringList texts = visibleTexts(profile);
    // Computed with the same function the screen uses, so the expectation holds on any day.
    const int age = UserModel::calculateUserAge(QDate(1995, 7, 4));
    EXPECT_TRUE(texts.contains(QString("Anna Lee, %1").arg(age)));
    EXPECT_TRUE(texts.contains(QString("Age %1").arg(age)));
    EXPECT_TRUE(texts.contains("Gender: Female"));
    EXPECT_TRUE(texts.contains("About me"));
    EXPECT_TRUE(texts.contains("Hello"));
    EXPECT_TRUE(texts.contains("0km"));
    EXPECT_TRUE(
        std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t.startsWith("Joined "); }));
    EXPECT_NE(pressable(profile, "Chat"), nullptr);
    EXPECT_NE(pressable(profile, "REPORT"), nullptr);
    EXPECT_NE(pressable(profile, "BLOCK"), nullptr);
    EXPECT_NE(shown(profile, "heartNotLiked"), nullptr);
    EXPECT_NE(shown(profile, "profileBottomBar"), nullptr);
    // "me" is no administrator unless a test calls makeMeAdmin.
    EXPECT_EQ(shown(profile, "adminMenuButton"), nullptr);
}

TEST_F(ProfileViewTest, TheJoinTimeMovesOnWhileTheProfileIsShown) {
    ManualClock clock;
    // While times lives, the shown relative time follows clock, so advancing it by 10 minutes
    // turns 3 minutes ago into 13 minutes ago with no real wait.
    const RelativeTimesOn times(clock);
    QVariantMap anna = storedMember("anna");
    anna.insert("user_reg_date",
                QVariant::fromValue(Timestamp{clock.now().addSecs(-3 * 60).toSecsSinceEpoch(), 0}));
    putMember(anna);
    ProfileScreen *profile = openProfile("anna");
    EXPECT_TRUE(visibleTexts(profile).contains("Joined 3 minutes ago"));
    clock.advance(std::chrono::minutes(10));
    EXPECT_TRUE(visibleTexts(profile).contains("Joined 13 minutes ago"));
}

struct OwnCase {
    const char *name;
    bool admin;
};

class OwnProfileTest : public ProfileViewTest, public ::testing::WithParamInterface<OwnCase> {};

// No chat with oneself, no like or report of oneself; an administrator still has the menu.
TEST_P(OwnProfileTest, TheOwnProfileOffersNoActionAboutOneself) {
    if (GetParam().admin)
        makeMeAdmin();
    ProfileScreen *profile = openProfile("me", false);
    EXPECT_TRUE(visibleTexts(profile).contains(
        QString("Mia Chan, %1").arg(UserModel::calculateUserAge(QDate(1995, 7, 4)))));
    for (const char *name :
         {"heartLiked", "heartNotLiked", "profileBottomBar", "reportButton", "blockButton"})
        EXPECT_EQ(shown(profile, name), nullptr) << name;
    EXPECT_EQ(buttonWithText(profile, "Chat"), nullptr);
    EXPECT_EQ(pressable(profile, "Chat"), nullptr);
    // The menu button shows exactly when the case makes "me" an administrator.
    EXPECT_EQ(shown(profile, "adminMenuButton") != nullptr, GetParam().admin);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnProfileTest,
                         ::testing::Values(OwnCase{"Member", false}, OwnCase{"Administrator", true}),
                         vemora::testing::caseName);

TEST_F(ProfileViewTest, TheChatButtonIsLeftOutWhenAsked) {
    startApp();
    // Pushed directly rather than through openProfile, so the test waits for reportButton instead
    // of the look-ups.
    auto *profile = new ProfileScreen(member("anna"), true, true);
    navigator().push(profile);
    ASSERT_TRUE(spinUntil([&] { return shown(profile, "reportButton") != nullptr; }));
    EXPECT_EQ(buttonWithText(profile, "Chat"), nullptr);
    EXPECT_FALSE(visibleTexts(profile).contains("Chat"));
}

TEST_F(ProfileViewTest, TheSignedInMembersChangeRedrawsTheProfile) {
    ProfileScreen *profile = openProfile("anna");
    ASSERT_EQ(shown(profile, "adminMenuButton"), nullptr);
    makeMeAdmin();
    // The change comes while the profile is open, so the menu button must appear without reopening
    // it.
    EXPECT_TRUE(spinUntil([&] { return shown(profile, "adminMenuButton") != nullptr; }));
}

// Another program may store any number of entries in the gallery map: the profile shows its nine slots.
TEST_F(ProfileViewTest, AGalleryOfTenThousandEntriesShowsNineSlots) {
    // Writes the gallery straight into the stored JSON with SQLite: a recursive query counts 0 to
    // 9999 and json_group_object builds entries image_0 to image_9999.
    editStoredDocument(cloudDir_.path(), "Users", "anna",
                       "json_set(data, '$.user_gallery', json((WITH RECURSIVE slot(n) AS (SELECT 0 UNION ALL "
                       "SELECT n + 1 FROM slot WHERE n < 9999) SELECT json_group_object('image_' || n, "
                       "'https://pictures.example/' || n || '.jpg') FROM slot)))");
    ProfileScreen *profile = openProfile("anna");
    // Ten pages from 10000 entries: the photo plus nine gallery slots.
    EXPECT_EQ(pictures(profile)->count(), 10);
    // The viewer's own change draws the profile again, over the same nine slots.
    makeMeAdmin();
    ASSERT_TRUE(spinUntil([&] { return shown(profile, "adminMenuButton") != nullptr; }));
    EXPECT_EQ(pictures(profile)->count(), 10);
}

// tall says whether the window's height over width is above 1.2: 800 / 500 = 1.6 is tall, 600 /
// 500 = 1.2 is not, 450 / 500 = 0.9 is not.
struct LayoutCase {
    const char *name;
    QSize window;
    bool tall;
};

class PictureLayoutTest : public ProfileViewTest, public ::testing::WithParamInterface<LayoutCase> {};

// Above 1.2 the pictures span the width from the top edge; otherwise they are a card below it.
TEST_P(PictureLayoutTest, ThePicturesFollowTheWindowsProportions) {
    ProfileScreen *profile = openProfile("anna");
    root_->resize(GetParam().window);
    // The profile must fill the resized root before anything is measured; on failure its size is
    // printed.
    ASSERT_TRUE(spinUntil([&] { return profile->size() == GetParam().window; }))
        << profile->width() << "x" << profile->height();
    // The pager is square in both forms, so the test waits for that shape before measuring its
    // position.
    ASSERT_TRUE(spinUntil([&] { return picturesArea(profile).width() == picturesArea(profile).height(); }));
    const QRect area = picturesArea(profile);
    if (GetParam().tall) {
        EXPECT_EQ(area.top(), 0);
        EXPECT_EQ(area.left(), 0);
        EXPECT_GE(area.width(), profile->width() - 20); // all but a scroll bar
    } else {
        EXPECT_EQ(area.top(), 40);
        EXPECT_EQ(area.width(), 420);
        EXPECT_NEAR(area.center().x(), profile->rect().center().x(), 10); // beside a scroll bar
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureLayoutTest,
                         ::testing::Values(LayoutCase{"Tall", QSize(500, 800), true},
                                           LayoutCase{"ExactlyTheRatio", QSize(500, 600), false},
                                           LayoutCase{"Wide", QSize(500, 450), false}),
                         vemora::testing::caseName);

struct DotsCase {
    const char *name;
    int pictures;
    bool dots;
};

class PictureDotsTest : public ProfileViewTest, public ::testing::WithParamInterface<DotsCase> {};

// On grey pictures, the dots are the only thing in the primary colour near the bottom edge.
TEST_P(PictureDotsTest, DotsShowOnlyForMoreThanOnePicture) {
    // Grey pictures leave the primary colour to the dots alone.
    giveAnnaPictures(GetParam().pictures);
    ProfileScreen *profile = openProfile("anna");
    toolkit::PageView *pager = pictures(profile);
    EXPECT_EQ(pager->count(), GetParam().pictures);
    // Waits until the pager's upper middle is grey, so the picture has loaded and is painted
    // before the dots are looked for.
    ASSERT_TRUE(spinUntil([&] {
        const QImage sight = pager->grab().toImage();
        return sight.pixelColor(sight.width() / 2, sight.height() / 4) == QColor(Qt::gray);
    }));
    // A strip 40 high along the pager's bottom edge, covering its left half plus 40; pixels that
    // equal the primary colour exactly are counted.
    const QImage sight = pager->grab(QRect(0, pager->height() - 40, pager->width() / 2 + 40, 40)).toImage();
    int primary = 0;
    for (int y = 0; y < sight.height(); ++y)
        for (int x = 0; x < sight.width(); ++x)
            primary += sight.pixelColor(x, y) == QColor(0xFF2884DF) ? 1 : 0;
    // Any primary pixel counts as dots: one picture must show none, three must show some.
    EXPECT_EQ(primary > 0, GetParam().dots);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureDotsTest,
                         ::testing::Values(DotsCase{"PhotoOnly", 1, false},
                                           DotsCase{"PhotoAndGallery", 3, true}),
                         vemora::testing::caseName);

TEST_F(ProfileViewTest, TurningAPageMovesTheCurrentPicture) {
    giveAnnaPictures(3);
    ProfileScreen *profile = openProfile("anna");
    toolkit::PageView *pager = pictures(profile);
    pager->setFocus();
    // Focus lets the Right key reach the pager; one key turns from page 0 to page 1, which the
    // state must record as currentImageIndex.
    QTest::keyClick(pager, Qt::Key_Right);
    EXPECT_EQ(profile->state().currentImageIndex(), 1);
}

TEST_F(ProfileViewTest, TheDialogFormClosesOnATapOutside) {
    ProfileScreen *profile = openProfileDialog("anna");
    // The start may have shown its next page before the dialog came: the tap goes back to whatever lies
    // under the dialog.
    const int pagesUnder = navigator().depth() - 1;
    EXPECT_TRUE(topIsA<ProfileScreen>());
    // The dialog form is narrower than the navigator, which separates it from the page form.
    EXPECT_LT(profile->width(), navigator().width());
    // The dialog is tall: the pictures span its width.
    EXPECT_EQ(picturesArea(profile).top(), 0);
    tapBarrier();
    // The tap outside pops the dialog, leaving exactly the pages that lay under it.
    EXPECT_TRUE(spinUntil([pagesUnder] { return navigator().depth() == pagesUnder; }));
    EXPECT_FALSE(topIsA<ProfileScreen>());
}

} // namespace
} // namespace vemora::testing
