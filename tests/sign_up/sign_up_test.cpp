/*
 * Drives the sign-up screen the way a member would, with key presses, taps and wheel turns, then
 * checks field errors, the message bar, the navigator stack and what reached the document database
 * and cloud storage. SignUpTest opens the screen for kPhone as the only page of a freshly started
 * application and attaches a Messenger that runs on a ManualClock, so a message's lifetime is
 * checked by advancing the clock rather than by waiting. Every helper reads `screen`, so
 * openSignUp must run before any of them. The parameterised suites reuse the fixture for the age
 * limit, blank fields, complete sign-ups in two languages and the gender labels per language.
 */
#include "app/toolkit/app_localizations.h"
#include "app/main.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_storage.h"
#include "app/platform/document_database.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/sign_up_birthday_card.h"
#include "app/screens/sign_up_gender_field.h"
#include "app/screens/sign_up_photo_circle.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/pickers/wheel.h"
#include "app/toolkit/pickers/wheel_date_picker.h"
#include "app/widgets/default_button.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/text_form_field.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"
#include "tests/ui/ui_fixture.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using namespace std::chrono_literals;
using toolkit::Messenger;
using toolkit::Wheel;
using toolkit::WheelDatePicker;

// The number every opened screen is built for; the full sign-up expects it back as
// user_phone_number, and the sign-out test holds a member under it.
const QString kPhone = QStringLiteral("+66812345678");
// Expected pixel colours of the message bar, red for refusals and green for the success message,
// compared by messageColour.
const QColor kRed(0xFFF44336);
const QColor kGreen(0xFF4CAF50);

// Encodes an 8 by 8 filled image as PNG in memory. The photo file is written from these bytes, and
// the full sign-up compares the uploaded object with a fresh call, which relies on the same image
// giving the same bytes each time.
QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Turns `wheel` by `rows` with the arrow keys (down is later), as a member may.
void turn(Wheel *wheel, int rows) {
    // One key press per row, so a difference of zero presses nothing and chooseBirthday can pass
    // differences that are already met.
    for (int i = 0; i < std::abs(rows); ++i)
        QTest::keyClick(wheel, rows > 0 ? Qt::Key_Down : Qt::Key_Up);
}

// Waits on a query of the whole Users collection; tests use it to show that a refused sign-up
// wrote nothing and a complete one wrote exactly one member.
QList<DocumentSnapshot> members() {
    return blockingWait(DocumentDatabase::instance().collection("Users").get());
}

class SignUpTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Every test starts with free_account_max_distance set to 50 in the app info, set after
        // the base fixture's own setup.
        AppModel::instance().setAppInfo({{"free_account_max_distance", qlonglong(50)}});
    }

    // The screen as its openers leave it: the only page, for kPhone. Its message bars run on a clock
    // the test moves.
    void openSignUp(const QString &language = "en") {
        // The language is stored before startApp, and text() later translates through the screen's
        // localizations, so expectations follow the language the test opened in.
        storeLanguage(language);
        startApp();
        // popToFirstAndReplace leaves the new screen as the only page, which is what lets tests
        // compare top() with screen and check that there is no way back.
        navigator().popToFirstAndReplace(new SignUpScreen(kPhone));
        screen = qobject_cast<SignUpScreen *>(top());
        ASSERT_TRUE(screen);
        // The form is built after the screen enters the tree, so helpers must wait until the name
        // field exists and is visible before touching any field.
        ASSERT_TRUE(spinUntil([this] { return screen->nameField() && screen->nameField()->isVisible(); }));
        // Placed on the scaffold messenger's parent widget and timed by the fixture's clock, so
        // message durations are reached only through clock.advance.
        messenger =
            new Messenger(scaffoldMessengerKey.currentState()->parentWidget(), &scaffoldMessengerKey, clock);
    }

    QString text(const char *key) const { return AppLocalizations::of(screen).translate(key); }

    // Tapping the photo pushes an ImageSourceSheet; giving it a file path must close it and leave
    // the screen on top again.
    void pickPhoto() {
        tap(screen->photo());
        auto *sheet = qobject_cast<ImageSourceSheet *>(top());
        ASSERT_TRUE(sheet);
        sheet->selectedImage(photoFile);
        ASSERT_EQ(top(), screen);
    }

    void agree() { tap(screen->agreeCheckBox()); }

    // Returns null when the tap did not bring up a WheelDatePicker; callers assert on the result.
    WheelDatePicker *openPicker() {
        tap(screen->birthdayCard());
        return qobject_cast<WheelDatePicker *>(top());
    }

    void chooseBirthday(const QDate &date) {
        WheelDatePicker *picker = openPicker();
        ASSERT_TRUE(picker);
        // Each difference is read from the picker's current date after the earlier wheels turned;
        // starting 18 years back and aiming at 1995-07-04, the year wheel turns by 1995 minus that
        // year, then the month by 7 minus the shown month, then the day by 4 minus the shown day.
        turn(picker->yearWheel(), date.year() - picker->date().year());
        turn(picker->monthWheel(), date.month() - picker->date().month());
        turn(picker->dayWheel(), date.day() - picker->date().day());
        // Catches a wheel that stopped short, for instance at the picker's 1920 or today limits.
        ASSERT_EQ(picker->date(), date);
        tap(picker->confirmButton());
        ASSERT_EQ(top(), screen);
    }

    // Opens the drop-down and taps the entry at `index`.
    void chooseGender(int index) {
        // The click goes through the popup view at the centre of the entry's visual rectangle, as
        // a member's would; index follows the order Male, Female, Transgender checked by
        // GenderLabelTest.
        QComboBox *dropDown = screen->genderField()->dropDown();
        dropDown->showPopup();
        QAbstractItemView *menu = dropDown->view();
        // The popup view may appear a turn after showPopup, so the click waits until it is
        // visible.
        ASSERT_TRUE(spinUntil([menu] { return menu->isVisible(); }));
        const QRect entry = menu->visualRect(menu->model()->index(index, 0));
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, entry.center());
    }

    // Types `typed` into the field key by key, a line break with the Return key.
    static void type(TextFormField *field, const QString &typed) {
        // Splits on line breaks and presses Return between pieces: " Hello\nthere  " becomes "
        // Hello", Return, "there  ".
        const QStringList lines = typed.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(field->editor(), Qt::Key_Return);
            QTest::keyClicks(field->editor(), lines[i]);
        }
    }

    // Fills the three checked fields but not the birthday, and always picks the second gender
    // entry.
    void fillForm(const QString &name = "Anna Lee", const QString &bio = "Hello") {
        type(screen->nameField(), name);
        chooseGender(1);
        type(screen->bioField(), bio);
    }

    // Found by object name rather than by its label, which changes with the language.
    void createAccount() { tap(screen->findChild<DefaultButton *>("createAccountButton")); }

    QColor messageColour() const { return messenger->grab().toImage().pixelColor(2, 2); }

    // Errors in the order name, gender, bio; an empty string means no error under that field.
    QStringList fieldErrors() const {
        return {screen->nameField()->errorText(), screen->genderField()->errorText(),
                screen->bioField()->errorText()};
    }

    // Thirty years back from today, well clear of the 18-year limit.
    const QDate adult = QDate::currentDate().addYears(-30);
    // Written once per fixture; pickPhoto hands this path to the sheet, and the failed sign-up
    // test deletes it to make the upload fail.
    QString photoFile = pictureFile("me.png", pngBytes());
    ManualClock clock;
    Messenger *messenger = nullptr;
    SignUpScreen *screen = nullptr;
};

TEST_F(SignUpTest, ShowsTheFormUnderItsTitleAndTheSignOutAction) {
    openSignUp();
    const QStringList shown = visibleTexts(screen);
    // Every label key must be among the visible texts; afterwards the drop-down must have no
    // selection (index -1) and show its placeholder, and the top-bar button must be hidden.
    for (const char *key : {"sign_up", "sign_out", "create_account", "profile_photo", "fullname", "bio",
                            "select_your_birthday", "i_agree_with", "CREATE_ACCOUNT"})
        EXPECT_TRUE(shown.contains(text(key))) << key;
    EXPECT_EQ(screen->genderField()->dropDown()->placeholderText(), text("select_gender"));
    EXPECT_EQ(screen->genderField()->dropDown()->currentIndex(), -1);
    EXPECT_FALSE(screen->photo()->showsPhoto());
    EXPECT_FALSE(screen->agreeCheckBox()->isChecked());
    EXPECT_FALSE(screen->findChild<QAbstractButton *>("TopBarButton")->isVisible()) << "no way back";
}

TEST_F(SignUpTest, CreatingWithNothingFilledInShowsOnlyThePhotoMessage) {
    // With nothing filled in, only the photo message appears and no field gets an error, so the
    // photo is checked first; the message stays through 4999 ms and is gone at 5000 ms.
    openSignUp();
    createAccount();
    EXPECT_EQ(messenger->visibleText(), text("please_select_your_profile_photo"));
    EXPECT_EQ(messageColour(), kRed);
    EXPECT_EQ(fieldErrors(), QStringList({"", "", ""}));
    clock.advance(4999ms);
    EXPECT_EQ(messenger->visibleText(), text("please_select_your_profile_photo"));
    clock.advance(1ms);
    EXPECT_EQ(messenger->visibleText(), "") << "no other message queued";
}

TEST_F(SignUpTest, WithAPhotoButNoAgreementTheAgreementMessageComesEvenWithAnEmptyForm) {
    // The agreement is checked after the photo and before any field, so an empty form still gives
    // only the agreement message.
    openSignUp();
    pickPhoto();
    createAccount();
    EXPECT_EQ(messenger->visibleText(), text("you_must_agree_to_our_privacy_policy"));
    EXPECT_EQ(messageColour(), kRed);
    EXPECT_EQ(fieldErrors(), QStringList({"", "", ""}));
}

TEST_F(SignUpTest, ABirthdayNeverChosenIsAskedFor) {
    // Everything but the birthday is valid: the birthday message appears in red, nothing is stored
    // and the screen stays on top.
    openSignUp();
    pickPhoto();
    agree();
    fillForm();
    createAccount();
    EXPECT_EQ(messenger->visibleText(), text("please_select_your_birthday"));
    EXPECT_EQ(messageColour(), kRed);
    EXPECT_TRUE(members().isEmpty());
    EXPECT_EQ(top(), screen);
}

// refused tells whether the age message is expected; name becomes the case's test name through
// caseName.
struct AgeCase {
    const char *name;
    QDate birthday;
    bool refused;
};

class SignUpAgeTest : public SignUpTest, public ::testing::WithParamInterface<AgeCase> {};

// The form is left empty: a birthday that passes reaches the field checks.
TEST_P(SignUpAgeTest, OnlyEighteenAndOlderPass) {
    // Passing ages reach the field checks and show all three field errors with no message; refused
    // ages show the age message for exactly 7000 ms and no field errors.
    openSignUp();
    pickPhoto();
    agree();
    chooseBirthday(GetParam().birthday);
    createAccount();
    if (!GetParam().refused) {
        EXPECT_EQ(messenger->visibleText(), "");
        EXPECT_EQ(fieldErrors(),
                  QStringList({text("please_enter_your_fullname"), text("please_select_your_gender"),
                               text("please_write_your_bio")}));
        return;
    }
    const QString message = text("only_18_years_old_and_above_are_allowed_to_create_an_account");
    EXPECT_EQ(messenger->visibleText(), message);
    EXPECT_EQ(messageColour(), kRed);
    EXPECT_EQ(fieldErrors(), QStringList({"", "", ""}));
    clock.advance(6999ms);
    EXPECT_EQ(messenger->visibleText(), message);
    clock.advance(1ms);
    EXPECT_EQ(messenger->visibleText(), "");
}

// One day short of eighteen is refused, eighteen today passes, and 1920-01-01, the picker's
// earliest date, passes.
INSTANTIATE_TEST_SUITE_P(
    Birthdays, SignUpAgeTest,
    ::testing::Values(AgeCase{"seventeenYears364Days", QDate::currentDate().addYears(-18).addDays(1), true},
                      AgeCase{"eighteenToday", QDate::currentDate().addYears(-18), false},
                      AgeCase{"earliest", QDate(1920, 1, 1), false}),
    vemora::testing::caseName);

// errorKeys holds one expected translation key per field, an empty key meaning no error there.
struct BlankCase {
    const char *name;
    const char *fullname;
    const char *bio;
    QStringList errorKeys; // name, gender, bio
};

class SignUpBlankTest : public SignUpTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(SignUpBlankTest, BlanksAloneAreRefusedUnderTheirField) {
    // Entries of only spaces, or spaces and a line break, count as blank: only those fields show
    // errors, nothing is stored, the screen stays and no message appears.
    openSignUp();
    pickPhoto();
    agree();
    chooseBirthday(adult);
    fillForm(GetParam().fullname, GetParam().bio);
    createAccount();
    QStringList expected;
    for (const QString &key : GetParam().errorKeys)
        expected.append(key.isEmpty() ? QString() : text(key.toLatin1().constData()));
    EXPECT_EQ(fieldErrors(), expected);
    // A condition that never holds runs the event loop for the full 100 ms, so any late write or
    // navigation would have happened before the checks.
    spinUntil([] { return false; }, 100);
    EXPECT_TRUE(members().isEmpty());
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(messenger->visibleText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SignUpBlankTest,
    ::testing::Values(BlankCase{"blankName", "   ", "Hello", {"please_enter_your_fullname", "", ""}},
                      BlankCase{"blankBio", "Anna", " \n  ", {"", "", "please_write_your_bio"}},
                      BlankCase{
                          "both", "  ", " ", {"please_enter_your_fullname", "", "please_write_your_bio"}}),
    vemora::testing::caseName);

TEST_F(SignUpTest, WithoutAGenderTheDropDownShowsItsText) {
    // Name and bio filled but the gender never chosen: only the gender error appears and nothing
    // is stored.
    openSignUp();
    pickPhoto();
    agree();
    chooseBirthday(adult);
    type(screen->nameField(), "Anna");
    type(screen->bioField(), "Hello");
    createAccount();
    EXPECT_EQ(fieldErrors(), QStringList({"", text("please_select_your_gender"), ""}));
    EXPECT_TRUE(members().isEmpty());
}

// name doubles as the language code given to openSignUp; genderIndex is the drop-down entry tapped
// and stored the value expected in user_gender.
struct SignUpCase {
    const char *name; // the language signed up in
    int genderIndex;
    const char *stored;
};

class FullSignUpTest : public SignUpTest, public ::testing::WithParamInterface<SignUpCase> {};

TEST_P(FullSignUpTest, CreatesTheMemberAndGoesToPinSetupForGood) {
    // The entries carry surrounding spaces and an inner line break; the stored name and bio must
    // be trimmed at the ends only.
    openSignUp(GetParam().name);
    pickPhoto();
    agree();
    const QDate birthday(1995, 7, 4);
    chooseBirthday(birthday);
    type(screen->nameField(), "  Anna Lee ");
    chooseGender(GetParam().genderIndex);
    type(screen->bioField(), " Hello\nthere  ");
    createAccount();
    // Checked right after the tap: the processing text replaces the create button while the
    // sign-up runs.
    EXPECT_TRUE(visibleTexts(screen).contains(text("please_wait"))) << "the processing view while it runs";
    EXPECT_FALSE(visibleTexts(screen).contains(text("CREATE_ACCOUNT")));

    // The PIN setup page must replace every page, offer no way back, and show the success message
    // in that page's language in green.
    ASSERT_TRUE(spinUntil([] { return qobject_cast<VerificationPinSetScreen *>(top()) != nullptr; }));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(qobject_cast<VerificationPinSetScreen *>(top())->canGoBack());
    EXPECT_EQ(messenger->visibleText(),
              AppLocalizations::of(top()).translate("your_account_has_been_created_successfully"));
    EXPECT_EQ(messageColour(), kGreen);

    const QList<DocumentSnapshot> all = members();
    ASSERT_EQ(all.size(), 1);
    const QVariantMap stored = all.first().data();
    EXPECT_EQ(stored.value("user_fullname"), "Anna Lee");
    EXPECT_EQ(stored.value("user_bio"), "Hello\nthere");
    EXPECT_EQ(stored.value("user_gender"), GetParam().stored);
    // The birthday is stored as three separate integers: day 4, month 7, year 1995.
    EXPECT_EQ(stored.value("user_birth_day").toInt(), 4);
    EXPECT_EQ(stored.value("user_birth_month").toInt(), 7);
    EXPECT_EQ(stored.value("user_birth_year").toInt(), 1995);
    EXPECT_EQ(stored.value("user_phone_number"), kPhone);
    EXPECT_EQ(stored.value("user_job_title"), "");
    EXPECT_EQ(stored.value("user_school"), "");
    // The new member's document id appears twice in the upload path, and the link stored in
    // user_photo_link must download the same PNG bytes as the picked file.
    const QString id = all.first().id();
    ASSERT_EQ(storedObjects().size(), 1);
    EXPECT_TRUE(storedObjects().first().startsWith("uploads/users/profiles/" + id + "/" + id));
    EXPECT_EQ(blockingWait(CloudStorage::instance().getData(stored.value("user_photo_link").toString())),
              pngBytes());
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
}

// English taps index 2 and expects Transgender, Thai taps index 0 and expects Male, so the stored
// value is the English one whatever language the labels show.
INSTANTIATE_TEST_SUITE_P(Languages, FullSignUpTest,
                         ::testing::Values(SignUpCase{"en", 2, "Transgender"}, SignUpCase{"th", 0, "Male"}),
                         vemora::testing::caseName);

TEST_F(SignUpTest, AFailedSignUpShowsTheFormAgainWithTheEntries) {
    // With the photo file deleted the upload fails; once the uncaught error arrives, loading must
    // be over, the button back, the entries and birthday kept, the screen still on top and no
    // message shown.
    openSignUp();
    pickPhoto();
    agree();
    chooseBirthday(adult);
    fillForm();
    QFile::remove(photoFile); // the upload cannot read it
    createAccount();
    ASSERT_TRUE(spinUntil([this] { return !uncaughtErrors_.isEmpty(); }));
    EXPECT_FALSE(UserModel::instance().isLoading());
    EXPECT_TRUE(visibleTexts(screen).contains(text("CREATE_ACCOUNT")));
    EXPECT_EQ(screen->nameField()->text(), "Anna Lee");
    EXPECT_EQ(screen->state().birthdayDate(), adult);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(messenger->visibleText(), "");
}

class GenderLabelTest : public SignUpTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(GenderLabelTest, EnglishShowsTheValuesOtherLanguagesAddTheirTranslation) {
    openSignUp(GetParam());
    // English labels are the plain values; other languages show the value, " - " and the
    // translation of its lowercase key, such as "Male - " followed by text("male").
    const bool english = QLatin1String(GetParam()) == "en";
    QStringList expected;
    for (const char *value : {"Male", "Female", "Transgender"}) {
        const QString lower = QString(value).toLower();
        expected.append(english ? QString(value) : value + QStringLiteral(" - ") + text(lower.toLatin1()));
    }
    QComboBox *dropDown = screen->genderField()->dropDown();
    QStringList labels;
    for (int i = 0; i < dropDown->count(); ++i)
        labels.append(dropDown->itemText(i));
    EXPECT_EQ(labels, expected);
    if (!english) {
        // Shows the translation is real text rather than the key's English value echoed back.
        EXPECT_NE(text("male"), "Male");
        EXPECT_FALSE(text("male").isEmpty());
    }
}

// The language code itself names each case.
INSTANTIATE_TEST_SUITE_P(Languages, GenderLabelTest, ::testing::Values("en", "th", "kh"),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(SignUpTest, ThePhotoSheetClosesOnlyWithAPicture) {
    // An empty path leaves the sheet open with no file set; a real path closes it, stores the file
    // and shows the photo.
    openSignUp();
    tap(screen->photo());
    auto *sheet = qobject_cast<ImageSourceSheet *>(top());
    ASSERT_TRUE(sheet);
    sheet->selectedImage("");
    EXPECT_EQ(top(), sheet);
    EXPECT_FALSE(screen->state().profileImageFile());
    sheet->selectedImage(photoFile);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->state().profileImageFile(), photoFile);
    EXPECT_TRUE(screen->photo()->showsPhoto());
}

TEST_F(SignUpTest, AFileThatIsNotAPictureIsRefusedWithAMessageAndLeavesNoPhoto) {
    openSignUp();
    // The file the gallery choice will return: named as a JPEG but holding plain text, so it must
    // be refused with the red not_a_picture message while the sheet stays open.
    filePanel_->pick = pictureFile("me.jpg", "not a picture at all");
    tap(screen->photo());
    auto *sheet = qobject_cast<ImageSourceSheet *>(top());
    ASSERT_TRUE(sheet);
    tap(buttonWithText(sheet, "Gallery"));

    ASSERT_TRUE(spinUntil([this] { return !messenger->visibleText().isEmpty(); }));
    EXPECT_EQ(messenger->visibleText(), text("not_a_picture"));
    EXPECT_EQ(messageColour(), kRed);
    EXPECT_EQ(top(), sheet);
    EXPECT_FALSE(screen->state().profileImageFile());
}

TEST_F(SignUpTest, TheAgreementTextTogglesTheCheckbox) {
    // The agreement text is a button of its own that toggles the same state as the checkbox: on,
    // off, then the checkbox alone turns it back on.
    openSignUp();
    QAbstractButton *agreeWith = buttonWithText(screen, text("i_agree_with"));
    ASSERT_TRUE(agreeWith);
    tap(agreeWith);
    EXPECT_TRUE(screen->agreeCheckBox()->isChecked());
    EXPECT_TRUE(screen->state().agreedToTerms());
    tap(agreeWith);
    EXPECT_FALSE(screen->agreeCheckBox()->isChecked());
    tap(screen->agreeCheckBox());
    EXPECT_TRUE(screen->state().agreedToTerms());
}

TEST_F(SignUpTest, TurningAWheelWithoutConfirmingChangesTheBirthday) {
    // The picker opens on today minus 18 years; one turn up gives today's year minus 19, and the
    // card label and state follow at once, before any confirmation.
    openSignUp();
    LogCapture log;
    WheelDatePicker *picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->date(), QDate::currentDate().addYears(-18));
    EXPECT_EQ(picker->confirmButton()->text(), text("DONE"));
    turn(picker->yearWheel(), -1);
    const QDate turned = picker->date();
    EXPECT_EQ(turned.year(), QDate::currentDate().year() - 19);
    EXPECT_EQ(screen->birthdayCard()->label()->text(), turned.toString("yyyy-MM-dd"));
    EXPECT_EQ(screen->state().birthdayDate(), turned);

    // Tapping outside logs one onCancel and one onClose but keeps the turned date on the card and
    // in the state.
    tapBarrier();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(log.count("onCancel"), 1);
    EXPECT_EQ(log.count("----- onClose -----"), 1);
    EXPECT_EQ(screen->birthdayCard()->label()->text(), turned.toString("yyyy-MM-dd"));
    EXPECT_EQ(screen->state().birthdayDate(), turned);

    // Reopened, the picker starts on the date turned to; confirming closes without a cancel.
    picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->date(), turned);
    tap(picker->confirmButton());
    EXPECT_EQ(log.count("onCancel"), 1);
    // Confirming adds a second onClose but no second onCancel.
    EXPECT_EQ(log.count("----- onClose -----"), 2);
}

TEST_F(SignUpTest, ThePickerOffersDatesFrom1920ToToday) {
    openSignUp();
    WheelDatePicker *picker = openPicker();
    ASSERT_TRUE(picker);
    // Turns far past either end stop at the limits: 1920-01-01 at the bottom and today at the top,
    // which the card shows as yyyy-MM-dd.
    turn(picker->yearWheel(), -200);
    turn(picker->monthWheel(), -12);
    turn(picker->dayWheel(), -31);
    EXPECT_EQ(picker->date(), QDate(1920, 1, 1));
    turn(picker->yearWheel(), 200);
    turn(picker->monthWheel(), 12);
    turn(picker->dayWheel(), 31);
    EXPECT_EQ(picker->date(), QDate::currentDate());
    EXPECT_EQ(screen->birthdayCard()->label()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_F(SignUpTest, SigningOutLeavesSignInAsTheOnlyPage) {
    // A member is held under kPhone; signing out must leave sign-in as the only page and, possibly
    // a turn later, remove the stored login.
    holdMember(memberDocument("member-1", kPhone));
    openSignUp();
    tap(buttonWithText(screen, text("sign_out")));
    ASSERT_TRUE(spinUntil([] { return qobject_cast<SignInScreen *>(top()) != nullptr; }));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(spinUntil([] { return !preferenceText(UserModel::kUserLoginKey); }));
}

} // namespace
} // namespace vemora::testing
