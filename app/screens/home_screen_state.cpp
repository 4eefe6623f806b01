#include "app/screens/home_screen_state.h"

#include "app/api/chat_keys.h"
#include "app/toolkit/core/async.h"

#include <algorithm>

namespace {

constexpr char kNoticeRead[] = "n_read";

// The documents whose `field` holds false; a document without the field is not unread.
int countUnread(const QList<DocumentSnapshot> &documents, const char *field) {
    const QString key = QString::fromLatin1(field);
    return int(std::count_if(documents.cbegin(), documents.cend(), [&](const DocumentSnapshot &document) {
        const QVariant read = document.data().value(key);
        return read.metaType().id() == QMetaType::Bool && !read.toBool();
    }));
}

void reportStreamError(const engine::PlatformException &error) {
    vemora::toolkit::reportUncaughtError(std::make_exception_ptr(error));
}

} // namespace

HomeScreenState::HomeScreenState(UserModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model) {}

void HomeScreenState::_getCurrentUserUpdates() {
    m_userFollower.emplace(m_model, reportStreamError);
}

void HomeScreenState::_onTappedNavBar(int index) {
    m_selectedTab = std::clamp(index, 0, kTabCount - 1);
    emit tabSelected(m_selectedTab);
}

void HomeScreenState::openBadgeQueries() {
    m_notificationsQuery = m_notificationsApi.getNotifications(
        [this](const QList<DocumentSnapshot> &results, const QList<DocumentChange> &) {
            setCount(m_unreadNotifications, countUnread(results, kNoticeRead));
        },
        [this](const engine::PlatformException &) { setCount(m_unreadNotifications, 0); });
    m_conversationsQuery = m_conversationsApi.getConversations().snapshots(
        [this](const QList<DocumentSnapshot> &results) {
            setCount(m_unreadConversations, countUnread(results, ChatKeys::kMessageRead));
        },
        [this](const engine::PlatformException &) { setCount(m_unreadConversations, 0); });
}

void HomeScreenState::setCount(int &count, int value) {
    if (count == value)
        return;
    count = value;
    emit badgesChanged();
}
