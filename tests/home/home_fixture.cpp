/*
 * Helpers for driving the home shell in tests. Bar entries are found by accessible name, and badge
 * text and icon names are read from the widgets under an entry. The document writers store
 * notices, conversations and the member's document for the shell to pick up. Each write blocks
 * until the database task completes, so a test can then spin until the shell shows the change.
 */
#include "tests/home/home_fixture.h"

#include "app/platform/document_database.h"
#include "app/screens/home_screen.h"
#include "app/screens/home_tab_entry.h"
#include "app/widgets/notification_counter.h"
#include "app/widgets/svg_icon.h"
#include "common/cloud_protocol.h"
#include "tests/support/blocking_wait.h"

#include <QDateTime>
#include <QLabel>

namespace vemora::testing {

// Searches all HomeTabEntry descendants and returns the first whose accessible name matches.
HomeTabEntry *tabEntry(const HomeScreen *home, const QString &label) {
    for (HomeTabEntry *candidate : home->findChildren<HomeTabEntry *>()) {
        if (candidate->accessibleName() == label)
            return candidate;
    }
    return nullptr;
}

QString tabBadge(const HomeScreen *home, const QString &label) {
    // label must name an existing entry. An entry shows a count only when its icon widget is a
    // NotificationCounter.
    auto *counter = qobject_cast<NotificationCounter *>(tabEntry(home, label)->icon());
    if (!counter)
        return {};
    // The first non-empty label under the counter is taken as the count.
    for (QLabel *text : counter->findChildren<QLabel *>()) {
        if (!text->text().isEmpty())
            return text->text();
    }
    return {};
}

void HomeTest::openHome() {
    home_ = new HomeScreen;
    openAsOnlyPage(home_);
}

HomeTabEntry *HomeTest::entry(const QString &label) const {
    return tabEntry(home_, label);
}

void HomeTest::selectTab(const QString &label) {
    HomeTabEntry *tapped = entry(label);
    ASSERT_TRUE(tapped) << label.toStdString();
    tap(tapped);
    // The tap takes effect asynchronously, so this spins until the entry reports itself selected.
    // An ASSERT failing here returns only from this helper, not from the calling test.
    ASSERT_TRUE(spinUntil([tapped] { return tapped->isSelected(); }));
}

QString HomeTest::badge(const QString &label) const {
    return tabBadge(home_, label);
}

QString HomeTest::iconAsset(const QString &label) const {
    QWidget *icon = entry(label)->icon();
    // The SvgIcon is either the icon itself or nested inside it, e.g. under a badge counter.
    // Finding neither gives an empty name.
    auto *svg = qobject_cast<SvgIcon *>(icon);
    if (!svg)
        svg = icon->findChild<SvgIcon *>();
    return svg ? svg->iconName() : QString();
}

void HomeTest::putNotice(const QString &id, const QVariant &read, int secondsAgo) {
    // The timestamp is secondsAgo seconds before now, so growing values make successively older
    // notices.
    QVariantMap notice{{"n_sender_id", "anna"},
                       {"n_sender_fullname", "Anna Lee"},
                       {"n_sender_photo_link", ""},
                       {"n_receiver_id", "me"},
                       {"n_type", "like"},
                       {"n_message", "Anna liked your profile"},
                       {"timestamp", QVariant::fromValue(cloud::Timestamp{
                                         QDateTime::currentSecsSinceEpoch() - secondsAgo, 0})}};
    if (read.isValid())
        notice.insert("n_read", read);
    blockingWait(DocumentDatabase::instance().doc("Notifications/" + id).set(notice));
}

void HomeTest::putConversation(const QString &peerId, bool read) {
    // The conversation is stamped now. The shell tests check that only rows with message_read
    // false count towards the Chats badge.
    blockingWait(DocumentDatabase::instance()
                     .doc("Connections/me/Conversations/" + peerId)
                     .set({{"user_id", peerId},
                           {"user_fullname", "Anna Lee"},
                           {"user_photo_link", ""},
                           {"message_type", "text"},
                           {"last_message", "Hello"},
                           {"message_read", read},
                           {"timestamp",
                            QVariant::fromValue(cloud::Timestamp{QDateTime::currentSecsSinceEpoch(), 0})}}));
}

void HomeTest::updateMe(const QVariantMap &fields) {
    blockingWait(DocumentDatabase::instance().doc("Users/me").update(fields));
}

} // namespace vemora::testing
