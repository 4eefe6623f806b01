#include "app/screens/edit_profile/edit_profile_screen_state.h"

#include "app/models/user_model.h"

EditProfileScreenState::EditProfileScreenState(UserModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model) {
    const User &member = m_model.user();
    m_school = member.userSchool;
    m_jobTitle = member.userJobTitle;
    m_bio = member.userBio;
    if (!member.userGender.isEmpty())
        m_selectedGender = member.userGender;
}

QCoro::Task<bool> EditProfileScreenState::_saveChanges(const QString &bio) const {
    return m_model.saveProfile(bio.trimmed(), m_selectedGender.value_or(QString()), m_jobTitle.trimmed(),
                               m_school.trimmed());
}
