/*
 * Copies the member record once at construction and, on save, hands the model the edited biography
 * and gender with the school and job title loaded here.
 */
#include "app/screens/edit_profile/edit_profile_screen_state.h"

#include "app/models/user_model.h"
#include "app/toolkit/core/member_text.h"

EditProfileScreenState::EditProfileScreenState(UserModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model) {
    const User &member = m_model.user();
    m_school = member.userSchool;
    m_jobTitle = member.userJobTitle;
    m_bio = member.userBio;
    m_bioInField = MemberText::editable(m_bio, MemberText::kPassageBound);
    if (!member.userGender.isEmpty())
        m_selectedGender = member.userGender;
}

QCoro::Task<bool> EditProfileScreenState::_saveChanges(const QString &bio) const {
    // An untouched field still holds the cut text, so a long stored biography is saved whole, not
    // cut.
    const QString kept = bio == m_bioInField ? m_bio : bio;
    return m_model.saveProfile(kept.trimmed(), m_selectedGender.value_or(QString()), m_jobTitle.trimmed(),
                               m_school.trimmed());
}
