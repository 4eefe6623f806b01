/*
 * Keeps the sign-up form's entries that are not text fields (photo, gender, birthday, agreement)
 * and emits `changed` after each setter so the screen can redraw. didChangeDependencies must run
 * before translate or genderLabel, because it sets the localisation object they read. _getImage
 * and _showDatePicker open a bottom sheet and a wheel picker, and their results come back through
 * the setters. _createAccount checks the entries in a fixed order and shows a message for the
 * first one that fails. Only when every check passes does it hand everything to UserModel, with a
 * callback that shows success and replaces every route with PIN setup.
 */
#include "app/screens/sign_up_screen_state.h"

#include "app/dialogs/show_scaffold_message.h"
#include "app/helpers/app_localizations.h"
#include "app/models/user_model.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/wheel_date_picker.h"
#include "app/widgets/image_source_sheet.h"
#include "app/widgets/text_form_field.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

const QColor kRefusalColour(0xFFF44336);
const QColor kSuccessColour(0xFF4CAF50);
const QDate kEarliestBirthday(1920, 1, 1);

} // namespace

// The birthday starts kMinimumAge years before today, so the picker opens on the latest date that
// still passes the age check.
SignUpScreenState::SignUpScreenState(SignUpScreen *screen)
    : QObject(screen)
    , m_screen(screen)
    , m_birthdayDate(QDate::currentDate().addYears(-kMinimumAge)) {}

QString SignUpScreenState::translate(const char *key) const {
    return _i18n->translate(QString::fromLatin1(key));
}

// English shows the gender as given; any other language shows it with its translation appended, as
// in "Male - " plus the text for "male".
QString SignUpScreenState::genderLabel(const QString &gender) const {
    if (translate("lang") == QLatin1String("en"))
        return gender;
    return gender + QStringLiteral(" - ") + _i18n->translate(gender.toLower());
}

// Resets the birthday label to the prompt text each time it runs, whatever date is held.
void SignUpScreenState::didChangeDependencies() {
    _i18n = &AppLocalizations::of(m_screen);
    m_birthdayLabel = translate("select_your_birthday");
    emit changed();
}

void SignUpScreenState::setProfileImageFile(const QString &file) {
    m_profileImageFile = file;
    emit changed();
}

void SignUpScreenState::setSelectedGender(const QString &gender) {
    m_selectedGender = gender;
    emit changed();
}

void SignUpScreenState::_getImage() {
    // The sheet's own route, so that a pick closes that sheet and nothing else.
    auto sheetRoute = std::make_shared<RouteHandle>();
    // The pointer guard drops a pick that arrives after this state is gone, and an empty file name
    // is ignored.
    auto *sheet = new ImageSourceSheet([self = QPointer(this), sheetRoute](const QString &file) {
        if (!self || file.isEmpty())
            return;
        self->setProfileImageFile(file);
        // The handle is filled only after push returns, and it is checked so that a sheet which
        // has already closed is not removed a second time.
        if (sheetRoute->isActive())
            Navigator::of(self->m_screen).removeRoute(*sheetRoute);
    });
    *sheetRoute = Navigator::of(m_screen).push(sheet, RouteOptions::bottomSheet(true));
}

void SignUpScreenState::_showDatePicker() {
    // Dates can be chosen from kEarliestBirthday up to today, and the picker opens on the date
    // currently held.
    auto *picker = new WheelDatePicker({.earliest = kEarliestBirthday,
                                        .latest = QDate::currentDate(),
                                        .shown = m_birthdayDate,
                                        .confirmText = translate("DONE")});
    // Only a chosen date changes state; cancelling or closing the picker just logs.
    connect(picker, &WheelDatePicker::dateChosen, this, &SignUpScreenState::_updateUserBithdayInfo);
    connect(picker, &WheelDatePicker::cancelled, this, [] { qDebug().noquote() << "onCancel"; });
    connect(picker, &WheelDatePicker::closed, this, [] { qDebug().noquote() << "----- onClose -----"; });
    picker->open(m_screen);
}

void SignUpScreenState::_updateUserBithdayInfo(const QDate &date) {
    m_birthdayDate = date;
    // The label shows the chosen date in year-month-day form, so a pick of 9 March 2001 gives
    // "2001-03-09".
    m_birthdayLabel = date.toString(QStringLiteral("yyyy-MM-dd"));
    m_birthdayChosen = true;
    emit changed();
}

void SignUpScreenState::_setAgreeTerms(bool agreed) {
    m_agreedToTerms = agreed;
    emit changed();
}

// With no duration given, the message bar keeps its usual display time.
void SignUpScreenState::refuse(const char *key, std::optional<std::chrono::milliseconds> duration) const {
    ScaffoldMessageOptions options{.bgcolor = kRefusalColour};
    if (duration)
        options.duration = *duration;
    showScaffoldMessage(translate(key), options);
}

// The checks run in order: photo, agreement, a chosen birthday, age, then the text fields, and the
// first failure stops the rest. For example, a birthday 17 years ago is refused and the message
// stays up for 7 seconds.
void SignUpScreenState::_createAccount() {
    if (!m_profileImageFile)
        return refuse("please_select_your_profile_photo");
    if (!m_agreedToTerms)
        return refuse("you_must_agree_to_our_privacy_policy");
    // The date held before a choice is only where the picker starts, not the member's birthday.
    if (!m_birthdayChosen)
        return refuse("please_select_your_birthday");
    if (UserModel::calculateUserAge(m_birthdayDate) < kMinimumAge)
        return refuse("only_18_years_old_and_above_are_allowed_to_create_an_account", 7s);
    // validateForm shows its own field messages, so no refusal is added here.
    if (!m_screen->validateForm())
        return;

    // The screen may be gone by the time the account exists; the message is shown all the same.
    UserModel::Callback onSuccess = [screen = QPointer<SignUpScreen>(m_screen),
                                     text = translate("your_account_has_been_created_successfully")] {
        // The text is translated before the call, so the message can still be shown after the
        // screen is gone.
        showScaffoldMessage(text, {.bgcolor = kSuccessColour});
        if (screen)
            Navigator::replaceAllOnNextTurn(screen, [] { return new VerificationPinSetScreen(false); });
    };
    // The sign-up runs without being awaited, and the callback alone reacts to success. The text
    // fields are trimmed of surrounding spaces, and the birthday is passed as separate day, month
    // and year.
    unawaited(UserModel::instance().signUp(
        std::move(onSuccess), m_screen->bioField()->text().trimmed(), m_birthdayDate.day(),
        m_birthdayDate.month(), m_birthdayDate.year(), m_screen->nameField()->text().trimmed(),
        *m_selectedGender, QString(), m_screen->phoneNumber(), *m_profileImageFile, QString()));
}

// The sign-in route is built on a later event-loop turn, with the screen as its context, so it is
// skipped if the screen has been destroyed by then.
QCoro::Task<> SignUpScreenState::signOut() {
    // The model reports its own failures; sign-in follows either way.
    co_await within(this, UserModel::instance().signOut());
    QTimer::singleShot(0, m_screen,
                       [screen = m_screen] { Navigator::of(screen).popToFirstAndReplace(new SignInScreen); });
}
