#include "app/screens/sign_up_screen_state.h"

#include "app/models/user_model.h"

using namespace std::chrono_literals;

SignUpScreenState::SignUpScreenState(QString phoneNumber, QObject *parent)
    : QObject(parent)
    , m_phoneNumber(std::move(phoneNumber))
    , m_birthdayDate(QDate::currentDate().addYears(-kMinimumAge)) {}

void SignUpScreenState::setProfileImageFile(const QString &file) {
    m_profileImageFile = file;
    emit changed();
}

void SignUpScreenState::setSelectedGender(const QString &gender) {
    m_selectedGender = gender;
    emit changed();
}

void SignUpScreenState::_updateUserBithdayInfo(const QDate &date) {
    m_birthdayDate = date;
    m_birthdayChosen = true;
    emit changed();
}

void SignUpScreenState::_setAgreeTerms(bool agreed) {
    m_agreedToTerms = agreed;
    emit changed();
}

std::optional<SignUpScreenState::Refusal> SignUpScreenState::refusal() const {
    if (!m_profileImageFile)
        return Refusal{"please_select_your_profile_photo", std::nullopt};
    if (!m_agreedToTerms)
        return Refusal{"you_must_agree_to_our_privacy_policy", std::nullopt};
    // The date held before a choice is only where the picker starts, not the member's birthday.
    if (!m_birthdayChosen)
        return Refusal{"please_select_your_birthday", std::nullopt};
    if (UserModel::calculateUserAge(m_birthdayDate) < kMinimumAge)
        return Refusal{"only_18_years_old_and_above_are_allowed_to_create_an_account", 7s};
    return std::nullopt;
}

QCoro::Task<> SignUpScreenState::_createAccount(TypedFields fields) {
    return UserModel::instance().signUp({.bio = fields.bio.trimmed(),
                                         .birthday = m_birthdayDate,
                                         .fullname = fields.fullname.trimmed(),
                                         .gender = m_selectedGender.value_or(QString()),
                                         .jobTitle = {},
                                         .phoneNumber = m_phoneNumber,
                                         .photoFile = m_profileImageFile.value_or(QString()),
                                         .school = {}});
}
