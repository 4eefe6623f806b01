#include "app/models/user_document_follower.h"

#include "app/models/user_model.h"

UserDocumentFollower::UserDocumentFollower(UserModel &model, ErrorCallback onError)
    : m_model(model)
    , m_onError(std::move(onError)) {
    m_model.follow(this);
}

UserDocumentFollower::~UserDocumentFollower() {
    m_model.unfollow(this);
}

void UserModel::follow(UserDocumentFollower *follower) {
    if (!m_userSubscription.isActive()) {
        const DocumentReference member = userDocument(user().userId);
        m_userSubscription = member.snapshots(
            [this](const DocumentSnapshot &snapshot) {
                if (snapshot.exists())
                    updateUserObject(snapshot.data());
            },
            [this](const engine::PlatformException &error) {
                // The store ends a watch that failed; the next follower made starts it anew.
                m_userSubscription.cancel();
                const QList<UserDocumentFollower *> followers = m_followers;
                // A follower told may end another (its owner closing): only those still following are told.
                for (UserDocumentFollower *told : followers) {
                    if (m_followers.contains(told) && told->m_onError)
                        told->m_onError(error);
                }
            });
    }
    m_followers.append(follower);
}

void UserModel::unfollow(UserDocumentFollower *follower) {
    m_followers.removeOne(follower);
    if (m_followers.isEmpty())
        m_userSubscription.cancel();
}
