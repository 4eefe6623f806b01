#pragma once

#include "app/screens/notifications/notification_tile.h"
#include "app/screens/notifications/notifications_screen.h"
#include "tests/account_removal/account_removal_fixture.h"

#include <QList>
#include <QString>

namespace vemora::testing {

// What one stored notice to "me" says.
struct Notice {
    QString id;
    QString type;
    QString senderId;
    QString senderFullname;
    QString message;
    bool read = false;
    // How long before now the server stamped it.
    int minutesAgo = 5;
};

// "me" looking at the notifications list as the only page, with "anna" (Anna Lee, who has a photo) and
// "ben" (Ben Park, who has none).
class NotificationsTest : public AccountRemovalTest {
protected:
    void SetUp() override;

    static void putNotice(const Notice &notice, const QString &receiverId = QStringLiteral("me"));
    static bool isRead(const QString &noticeId);
    // From now on every call `method` on a notice fails, as an unreachable database would.
    static void refuseNoticeCalls(const char *method);

    // Opens the list and waits for its first answer.
    void openList();
    // The rows built now, top first.
    QList<NotificationTile *> rows() const;
    // The row of a notice once it shows; nullptr when it does not come.
    NotificationTile *rowOf(const QString &noticeId) const;

    NotificationsScreen *screen_ = nullptr;
    QString annaPhoto_;
};

} // namespace vemora::testing
