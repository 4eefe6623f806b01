/*
 * Tests the profile editing screen of "me". It covers the nine gallery slots with their add and
 * delete badges; adding, replacing and deleting pictures through the source sheet and the
 * confirmation dialog; and saving the biography, gender, school and job title. The fixture stores
 * a photo and three gallery pictures, and sets the file panel to hand back a decodable picture.
 * open() holds the member, optionally updates and reloads the stored document, and opens the
 * screen as the only page. Tests then wait with spinUntil on the stored document, the stored
 * objects, the navigator's depth and the message bar. Some tests hold or divert cloud calls to
 * follow a slow or refused upload or update.
 */
#include "app/platform/document_database.h"
#include "app/screens/edit_profile/edit_profile_screen.h"
#include "app/screens/edit_profile/gallery_image_card.h"
#include "app/screens/edit_profile/profile_photo_button.h"
#include "app/screens/edit_profile/user_gallery.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/sign_up_gender_field.h"
#include "app/toolkit/core/member_text.h"
#include "app/widgets/text_form_field.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// "me" on the editing screen, with a photo and, unless a test empties it, pictures in slots 0, 1 and 2.
class EditProfileTest : public AccountRemovalTest {
protected:
    void SetUp() override {
        AccountRemovalTest::SetUp();
        // The photo and the three pictures are stored here but linked only when a test passes
        // gallery_ to open().
        photo_ = storePicture("uploads/users/profiles/me/photo.jpg");
        for (int i = 0; i < 3; ++i)
            gallery_.insert(QString("image_%1").arg(i),
                            storePicture(QString("uploads/users/gallery/me/%1.jpg").arg(i)));
        // Each pick from the library yields "picked.jpg" unless a test replaces the pick before
        // opening.
        filePanel_->pick = decodablePictureFile("picked.jpg");
    }

    // `extra` is written into the stored document after holdMe, and the result is held again so
    // that the screen loads the updated fields. With no extra, the screen sees exactly what holdMe
    // set.
    void open(const QVariantMap &gallery, const QVariantMap &extra = {}) {
        holdMe(photo_, gallery);
        if (!extra.isEmpty()) {
            blockingWait(DocumentDatabase::instance().doc("Users/me").update(extra));
            QVariantMap me = storedMember("me");
            holdMember(me);
        }
        screen_ = new EditProfileScreen;
        openAsOnlyPage(screen_);
    }
    // Searches the screen that open() created, so open() must come first.
    GalleryImageCard *card(int slot) const { return screen_->findChild<UserGallery *>()->card(slot); }
    static QVariantMap storedGallery() { return storedMember("me").value("user_gallery").toMap(); }
    static void press(const QString &text) {
        // Looks for a button with this text on the top page and stops the helper with the text in
        // the failure message when there is none.
        QAbstractButton *button = pressable(top(), text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        tap(button);
    }
    // The picture source sheet is up: the member picks from the library.
    static void pickFromLibrary() {
        // The source sheet is the second page on the navigator, and "Gallery" chooses the library.
        ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
        press("Gallery");
    }
    // True once every dialog and sheet has closed and the editing screen is the top page again.
    bool onlyTheScreenIsLeft() const { return navigator().depth() == 1 && top() == screen_; }

    EditProfileScreen *screen_ = nullptr;
    QString photo_;
    QVariantMap gallery_;
};

TEST_F(EditProfileTest, AnEmptyGalleryShowsNinePlaceholdersEachWithAPlus) {
    open({});
    for (int slot = 0; slot < UserGallery::kSlots; ++slot) {
        // An empty slot has no image link and a badge named "add". A filled slot, as in the next
        // test, shows its link and a "delete" badge.
        EXPECT_FALSE(card(slot)->imageLink()) << slot;
        EXPECT_EQ(card(slot)->badge()->accessibleName(), "add") << slot;
    }
}

TEST_F(EditProfileTest, AFilledSlotShowsItsPictureWithACross) {
    open(gallery_);
    EXPECT_EQ(card(1)->imageLink(), gallery_.value("image_1").toString());
    EXPECT_EQ(card(1)->badge()->accessibleName(), "delete");
    EXPECT_FALSE(card(3)->imageLink());
}

TEST_F(EditProfileTest, AddingToSlotFourWritesOnlyThatSlot) {
    open({});
    // Tapping an empty card opens the source sheet rather than a confirmation.
    tap(card(4));
    pickFromLibrary();

    ASSERT_TRUE(spinUntil([] { return storedGallery().contains("image_4"); }));
    // Only image_4 is written; the other eight slots get no keys at all.
    EXPECT_EQ(storedGallery().keys(), QStringList{"image_4"});
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
    // The card must end up showing exactly the link that was stored.
    EXPECT_TRUE(
        spinUntil([&] { return card(4)->imageLink() == storedGallery().value("image_4").toString(); }));
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

TEST_F(EditProfileTest, AFileThatIsNotAPictureIsRefusedAndNothingIsStoredOrLinked) {
    // The file has a .jpg name but text content, so the picture check must refuse it.
    filePanel_->pick = pictureFile("notes.jpg", "meeting notes, not a picture");
    open({});
    // The stored objects are recorded before the pick, so the end can show that nothing new was
    // uploaded.
    const QStringList objects = storedObjects();
    tap(card(4));
    pickFromLibrary();

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "This file is not a picture.");
    // A predicate that never holds turns this into a plain 200 ms wait with the event loop
    // running, so a late write would have time to appear before the checks.
    spinUntil([] { return false; }, 200);
    EXPECT_TRUE(storedGallery().isEmpty());
    EXPECT_FALSE(card(4)->imageLink());
    EXPECT_EQ(storedObjects(), objects);
    EXPECT_EQ(crashReasons(), QStringList());
}

TEST_F(EditProfileTest, ReplacingASlotStoresTheNewPictureAndDeletesTheOld) {
    open(gallery_);
    const QString old = gallery_.value("image_1").toString();
    tap(card(1));
    pickFromLibrary();

    // Waits for a new link in slot 1. The old object at 1.jpg must then be deleted, while slots 0
    // and 2 keep their links.
    ASSERT_TRUE(spinUntil([&] { return storedGallery().value("image_1").toString() != old; }));
    EXPECT_TRUE(spinUntil([&] { return !storedObjects().contains("uploads/users/gallery/me/1.jpg"); }));
    EXPECT_EQ(storedGallery().value("image_0"), gallery_.value("image_0"));
    EXPECT_EQ(storedGallery().value("image_2"), gallery_.value("image_2"));
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
}

TEST_F(EditProfileTest, DeletingASlotRemovesOnlyItsKeyAfterTheConfirmation) {
    open(gallery_);
    // A filled slot's badge asks first; nothing is removed until "DELETE" is pressed.
    tap(card(1)->badge());
    ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
    EXPECT_TRUE(visibleTexts(top()).contains("This photo will be deleted."));
    press("DELETE");

    ASSERT_TRUE(spinUntil([] { return !storedGallery().contains("image_1"); }));
    EXPECT_EQ(storedGallery().value("image_0"), gallery_.value("image_0"));
    EXPECT_EQ(storedGallery().value("image_2"), gallery_.value("image_2"));
    EXPECT_FALSE(storedObjects().contains("uploads/users/gallery/me/1.jpg"));
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
    // Slot 1 ends empty while slot 2 keeps its picture, so the remaining pictures do not shift
    // down.
    EXPECT_TRUE(spinUntil([&] { return !card(1)->imageLink() && card(2)->imageLink(); }));
}

TEST_F(EditProfileTest, CancellingTheDeleteKeepsThePicture) {
    open(gallery_);
    tap(card(1)->badge());
    ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
    press("CANCEL");
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
    // Cancelling leaves the whole stored gallery equal to the three pictures it started with.
    EXPECT_EQ(storedGallery(), gallery_);
}

TEST_F(EditProfileTest, AFailedPictureUploadClosesTheDialogsAndSaysSo) {
    // Every kPutData call on the storage channel is answered with an error, so the upload of the
    // picked picture fails.
    divertCalls(
        channels::kStorage,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kPutData; },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("unavailable", "refused by the test");
        });
    open({});
    tap(card(4));
    pickFromLibrary();

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Something went wrong. Please try again.");
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
    EXPECT_TRUE(storedGallery().isEmpty());
    // The refused upload must leave exactly one uncaught error.
    EXPECT_TRUE(spinUntil([this] { return uncaughtErrors_.size() == 1; }));
}

struct GenderCase {
    const char *name;
    const char *language;
    QStringList labels;
};

class GenderLabelsTest : public EditProfileTest, public ::testing::WithParamInterface<GenderCase> {};

TEST_P(GenderLabelsTest, TheDropDownNamesEachGender) {
    // The language is stored before open() so that the drop-down's labels are built in it.
    storeLanguage(GetParam().language);
    open({});
    auto *dropDown = screen_->findChild<QComboBox *>();
    ASSERT_NE(dropDown, nullptr);
    QStringList labels;
    for (int i = 0; i < dropDown->count(); ++i)
        labels.append(dropDown->itemText(i));
    EXPECT_EQ(labels, GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, GenderLabelsTest,
    ::testing::Values(GenderCase{"English", "en", {"Male", "Female", "Transgender"}},
                      GenderCase{"Thai", "th", {"Male - ชาย", "Female - หญิง", "Transgender - คนข้ามเพศ"}}),
    vemora::testing::caseName);

TEST_F(EditProfileTest, SaveWritesSchoolAndJobTitleAsLoadedThenOpensTheProfile) {
    // The stored school and job title carry surrounding spaces. After the save they must be stored
    // trimmed, the gender kept, and the bio trimmed from "  Loves bread  " to "Loves bread".
    open({}, {{"user_school", "  Chula  "}, {"user_job_title", " Baker "}, {"user_gender", "Female"}});
    auto *bio = screen_->findChild<QPlainTextEdit *>();
    ASSERT_NE(bio, nullptr);
    bio->setPlainText("  Loves bread  ");
    tap(screen_->findChild<QAbstractButton *>("saveAction"));

    ASSERT_TRUE(spinUntil([] { return storedMember("me").value("user_bio") == "Loves bread"; }));
    const QVariantMap me = storedMember("me");
    EXPECT_EQ(me.value("user_school"), "Chula");
    EXPECT_EQ(me.value("user_job_title"), "Baker");
    EXPECT_EQ(me.value("user_gender"), "Female");
    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()).contains("Profile updated successfully!"); }));
    press("OK");
    EXPECT_NE(waitForTop<ProfileScreen>(), nullptr);
    // After OK the profile screen sits above the editing screen, so the depth is two.
    EXPECT_EQ(navigator().depth(), 2);
}

TEST_F(EditProfileTest, TabInTheBioGoesOnToTheGenderInsteadOfTypingATab) {
    open({}, {{"user_bio", "Before"}});
    auto *bio = screen_->findChild<QPlainTextEdit *>();
    bio->setFocus();
    ASSERT_TRUE(spinUntil([&] { return bio->hasFocus(); }));
    // Tab must move focus to the gender drop-down and leave the bio's text untouched.
    QTest::keyClick(bio, Qt::Key_Tab);

    EXPECT_EQ(bio->toPlainText(), "Before");
    EXPECT_EQ(QApplication::focusWidget(), screen_->findChild<SignUpGenderField *>()->dropDown());
}

TEST_F(EditProfileTest, SaveSaysSoOnlyOnceTheProfileIsStored) {
    open({}, {{"user_bio", "Before"}});
    auto held = std::make_shared<HeldCalls>();
    // Update calls on the document database channel are held unanswered until held->release().
    holdCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kUpdate; }, held);
    screen_->findChild<QPlainTextEdit *>()->setPlainText("Loves bread");
    tap(screen_->findChild<QAbstractButton *>("saveAction"));

    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    tapBarrier();
    // A 100 ms settling wait. While the update is held, the spinner must be the only text on the
    // top page.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(visibleTexts(top()), QStringList{"Processing..."}) << "the spinner stays while the save runs";
    held->release();

    // Only after the release does the success dialog appear.
    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()).contains("Profile updated successfully!"); }));
    press("OK");
    EXPECT_NE(waitForTop<ProfileScreen>(), nullptr);
}

TEST_F(EditProfileTest, ARefusedSaveKeepsTheTextAndSaysSo) {
    open({}, {{"user_bio", "Before"}});
    // With updates refused, the save fails. The typed text stays in the field and the stored bio
    // stays "Before".
    refuseUpdates();
    screen_->findChild<QPlainTextEdit *>()->setPlainText("Loves bread");
    tap(screen_->findChild<QAbstractButton *>("saveAction"));

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
    EXPECT_EQ(screen_->findChild<QPlainTextEdit *>()->toPlainText(), "Loves bread");
    EXPECT_EQ(storedMember("me").value("user_bio"), "Before");
}

TEST_F(EditProfileTest, ASaveThatWorksOnRetryTakesAwayTheRefusedAttemptsBar) {
    open({}, {{"user_bio", "Before"}});
    auto refusing = std::make_shared<bool>(true);
    // The filter reads the shared flag on each call, so setting it to false later lets the retry's
    // update through.
    divertCalls(
        channels::kDocumentDatabase,
        [refusing](const engine::MethodCall &call) {
            return *refusing && call.method == cloud::method::kUpdate;
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("permission-denied", "refused by the test");
        });
    screen_->findChild<QPlainTextEdit *>()->setPlainText("Loves bread");
    tap(screen_->findChild<QAbstractButton *>("saveAction"));
    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    ASSERT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));

    *refusing = false;
    tap(screen_->findChild<QAbstractButton *>("saveAction"));
    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()).contains("Profile updated successfully!"); }));
    // The successful retry must also clear the failure bar left by the first attempt.
    EXPECT_EQ(messageBarText(), "");
}

TEST_F(EditProfileTest, ThePictureSpinnerStaysUntilThePictureIsStored) {
    open({});
    auto held = std::make_shared<HeldCalls>();
    holdCalls(
        channels::kStorage,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kPutData; }, held);
    tap(card(4));
    pickFromLibrary();

    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    tapBarrier();
    spinUntil([] { return false; }, 100);
    // The held upload keeps the spinner up as the top page's only text.
    EXPECT_EQ(visibleTexts(top()), QStringList{"Processing..."});
    held->release();
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
}

// Which picture the member replaces: the profile photo or the gallery picture in slot 1.
struct ReplacementCase {
    const char *name;
    bool profilePhoto;
};

class RefusedReplacementTest : public EditProfileTest,
                               public ::testing::WithParamInterface<ReplacementCase> {};

// The update is refused after the picture is picked. Neither the photo link nor the gallery may
// change, and the stored objects, compared sorted so that listing order does not matter, must be
// the same before and after.
TEST_P(RefusedReplacementTest, KeepsTheOldPictureAndStoresNothingNew) {
    open(gallery_);
    QStringList objectsBefore = storedObjects();
    objectsBefore.sort();
    refuseUpdates();
    if (GetParam().profilePhoto)
        tap(screen_->findChild<ProfilePhotoButton *>());
    else
        tap(card(1));
    pickFromLibrary();

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(spinUntil([&] { return onlyTheScreenIsLeft(); }));
    EXPECT_EQ(storedMember("me").value("user_photo_link"), photo_);
    EXPECT_EQ(storedGallery(), gallery_);
    QStringList objectsAfter = storedObjects();
    objectsAfter.sort();
    EXPECT_EQ(objectsAfter, objectsBefore);
}

INSTANTIATE_TEST_SUITE_P(Pictures, RefusedReplacementTest,
                         ::testing::Values(ReplacementCase{"ProfilePhoto", true},
                                           ReplacementCase{"GallerySlot", false}),
                         vemora::testing::caseName);

struct RefusedCase {
    const char *name;
    QString bio;
    QString storedGender;
    QString message;
};

class RefusedSaveTest : public EditProfileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSaveTest, SaveStoresNothingAndSaysWhy) {
    // Each case breaks one check: a bio of only spaces and a newline with a stored gender, or a
    // real bio with an empty stored gender.
    open({}, {{"user_gender", GetParam().storedGender}, {"user_bio", "Before"}});
    screen_->findChild<QPlainTextEdit *>()->setPlainText(GetParam().bio);
    tap(screen_->findChild<QAbstractButton *>("saveAction"));

    // The reason shows on the screen itself.
    EXPECT_TRUE(spinUntil([&] { return visibleTexts(screen_).contains(GetParam().message); }));
    // Waits up to 300 ms for any page to be pushed; none may be, so the depth must still be one.
    spinUntil([] { return navigator().depth() > 1; }, 300);
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(storedMember("me").value("user_bio"), "Before");
}

INSTANTIATE_TEST_SUITE_P(Checks, RefusedSaveTest,
                         ::testing::Values(RefusedCase{"BlankBio", "   \n ", "Male",
                                                       "Please write a few words about yourself"},
                                           RefusedCase{"NoGender", "Hello", "", "Please select your gender"}),
                         vemora::testing::caseName);

struct LongBioCase {
    const char *name;
    // What the member types over the biography before saving; nothing when they leave it.
    std::optional<QString> typed;
};

class LongProfileTextTest : public EditProfileTest, public ::testing::WithParamInterface<LongBioCase> {};

// Another program may have stored texts far longer than any screen shows: the biography's field holds as
// much of it as a passage ever shows, and only what the member edits replaces what is stored.
TEST_P(LongProfileTextTest, TheBioFieldHoldsAPassageAndSaveKeepsTheStoredTextsUnlessEdited) {
    // Twenty passages: enough to show the bound, small enough to store fast on a loaded machine.
    const QString huge = QStringLiteral("ab").repeated(MemberText::kPassageBound * 10);
    open({}, {{"user_fullname", huge},
              {"user_bio", huge},
              {"user_school", huge},
              {"user_job_title", huge},
              {"user_gender", "Female"}});
    auto *bio = screen_->findChild<QPlainTextEdit *>();
    ASSERT_NE(bio, nullptr);
    // The field holds the first kPassageBound characters followed by an ellipsis (U+2026). huge is
    // twenty times the bound long, so everything after the first passage is cut from the field.
    EXPECT_TRUE(bio->toPlainText() == huge.left(MemberText::kPassageBound) + QChar(0x2026))
        << bio->toPlainText().size();
    if (GetParam().typed)
        bio->setPlainText(*GetParam().typed);
    tap(screen_->findChild<QAbstractButton *>("saveAction"));

    ASSERT_TRUE(
        spinUntil([] { return visibleTexts(top()).contains("Profile updated successfully!"); }, 30'000));
    const QVariantMap me = storedMember("me");
    // When nothing is typed, the full stored bio must survive the save rather than its shortened
    // form. School and job title, never edited, must stay full length.
    EXPECT_TRUE(me.value("user_bio").toString() == GetParam().typed.value_or(huge))
        << me.value("user_bio").toString().left(40).toStdString();
    EXPECT_TRUE(me.value("user_school").toString() == huge);
    EXPECT_TRUE(me.value("user_job_title").toString() == huge);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongProfileTextTest,
                         ::testing::Values(LongBioCase{"LeftAsItWas", std::nullopt},
                                           LongBioCase{"Edited", "Loves bread"}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
