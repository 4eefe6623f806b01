#include "app/screens/edit_profile/edit_profile_screen_state.h"

#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"

EditProfileScreenState::EditProfileScreenState(QObject *parent)
    : QObject(parent) {
    const User &member = UserModel::instance().user();
    m_school = member.userSchool;
    m_jobTitle = member.userJobTitle;
    m_bio = member.userBio;
    if (!member.userGender.isEmpty())
        m_selectedGender = member.userGender;
    // A stored picture shows once the member document says so.
    m_memberSubscription = DocumentDatabase::instance()
                               .collection(UserKeys::kCollection)
                               .doc(member.userId)
                               .snapshots(
                                   [this](const DocumentSnapshot &snapshot) {
                                       if (!snapshot.exists())
                                           return;
                                       UserModel::instance().updateUserObject(snapshot.data());
                                       emit memberChanged();
                                   },
                                   [](const engine::PlatformException &) {});
}

QCoro::Task<bool> EditProfileScreenState::_saveChanges(const QString &bio) const {
    return UserModel::instance().saveProfile(bio.trimmed(), m_selectedGender.value_or(QString()),
                                             m_jobTitle.trimmed(), m_school.trimmed());
}
