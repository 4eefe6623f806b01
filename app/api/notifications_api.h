#pragma once

#include "app/platform/query.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QString>

class DocumentDatabase;
class PushEndpoint;

// The in-app notices of `Notifications`, and the push request that goes with each of them.
class NotificationsApi {
public:
    static constexpr char kCollection[] = "Notifications";
    static constexpr char kSenderId[] = "n_sender_id";
    static constexpr char kReceiverId[] = "n_receiver_id";
    static constexpr char kTypeLike[] = "like";
    static constexpr char kTypeVisit[] = "visit";
    static constexpr char kTypeMessage[] = "message";

    explicit NotificationsApi(PushEndpoint &push);
    // Sends through the deployment's endpoint.
    NotificationsApi();

    // Starts the add of a notice from the signed-in member and returns; a failed add goes to the
    // uncaught-error hook.
    void saveNotification(const QString &message, const QString &receiverId, const QString &type) const;
    // Completes once the request has been answered or has failed; never fails.
    QCoro::Task<> sendPushNotification(QString message, QString senderId, QString type,
                                       QString deviceToken) const;
    // The signed-in member's notices, newest first, to read page by page.
    Query receivedNewestFirst() const;
    // The signed-in member's notices, newest first, now and after every change, with the steps.
    [[nodiscard]] engine::EventSubscription getNotifications(Query::ChangesCallback onChanges,
                                                             Query::ErrorCallback onError) const;
    // Deletes every notice the member received; a failure stops it and reaches the caller.
    QCoro::Task<> deleteUserNotifications() const;
    // Deletes every notice the member sent; a failure stops it and reaches the caller.
    QCoro::Task<> deleteUserSentNotifications() const;

private:
    const DocumentDatabase *m_db;
    PushEndpoint *m_push;
};
