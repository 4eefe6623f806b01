/*
 * Notices are written to the Notifications collection as flat documents naming the sender,
 * receiver, type and text. The sender's name and photo are copied from the signed-in user when the
 * notice is written. A push goes out as one JSON POST per call to the endpoint's URL, and it is
 * skipped entirely when the endpoint cannot send. Saving starts and returns at once; the push is
 * awaited, but its outcome is only logged. Reading and bulk deletion filter on the member's id, as
 * receiver or, for sent notices, as sender.
 */
#include "app/api/notifications_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/operation_log.h"
#include "app/api/push_endpoint.h"
#include "app/api/signed_in_member.h"
#include "app/datas/document_keys.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/async.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <nlohmann/json.hpp>

#include <memory>

using vemora::toolkit::unawaited;

namespace {

// The members in the order the push service's senders use; QJsonObject would sort them.
QByteArray pushBody(const QString &message, const QString &senderId, const QString &type,
                    const QString &deviceToken, const QString &clickAction) {
    // ordered_json keeps the insertion order when dumped, so notification, priority, data and to
    // appear in that order.
    nlohmann::ordered_json body;
    body["notification"] = {
        {"title", "Vemora"}, {"body", message.toStdString()}, {"color", "#987dfa"}, {"sound", "default"}};
    body["priority"] = "high";
    // The null call_info is written as a JSON null.
    body["data"] = {{"click_action", clickAction.toStdString()},
                    {"n_type", type.toStdString()},
                    {"n_sender_id", senderId.toStdString()},
                    {"call_info", nullptr},
                    {"status", "done"}};
    body["to"] = deviceToken.toStdString();
    return QByteArray::fromStdString(body.dump());
}

QNetworkRequest pushRequest(const PushEndpoint &push) {
    QNetworkRequest request(push.url());
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    // The header value is the literal "key=" followed by the credential's UTF-8 bytes.
    request.setRawHeader("Authorization", "key=" + push.credential().toUtf8());
    return request;
}

QVariantMap noticeDocument(const QString &message, const QString &receiverId, const QString &type) {
    // Copied when the notice is built, so a later change of name or photo never reaches notices
    // already written.
    const User &sender = UserModel::instance().user();
    return {{NotificationsApi::kSenderId, sender.userId},
            {"n_sender_fullname", sender.userFullname},
            {"n_sender_photo_link", sender.userPhotoLink},
            {NotificationsApi::kReceiverId, receiverId},
            {"n_type", type},
            {"n_message", message},
            {"n_read", false},
            {DocumentKeys::kTimestamp, FieldValue::serverTimestamp()}};
}

QCoro::Task<> addNotice(CollectionReference notices, QVariantMap document) {
    // Success is logged only after the add completes. A failure throws out of this detached task
    // before the log line.
    co_await notices.add(document);
    OperationLog::line(QStringLiteral("saveNotification() -> success"));
}

} // namespace

// Keeps only a pointer to the endpoint, so the endpoint must outlive every copy of this object,
// including the copy held in LikesApi's Notices.
NotificationsApi::NotificationsApi(PushEndpoint &push)
    : m_db(&DocumentDatabase::instance())
    , m_push(&push) {}

NotificationsApi::NotificationsApi()
    : NotificationsApi(PushEndpoint::deployment()) {}

void NotificationsApi::saveNotification(const QString &message, const QString &receiverId,
                                        const QString &type) const {
    unawaited(addNotice(m_db->collection(kCollection), noticeDocument(message, receiverId, type)));
}

QCoro::Task<> NotificationsApi::sendPushNotification(QString message, QString senderId, QString type,
                                                     QString deviceToken) const {
    // Nothing is sent and nothing is logged when the endpoint cannot send.
    if (!m_push->canSend())
        co_return;
    const QByteArray body = pushBody(message, senderId, type, deviceToken, m_push->clickAction());
    // The unique_ptr deletes the reply when the coroutine ends, whichever branch is taken below.
    std::unique_ptr<QNetworkReply> reply(m_push->network().post(pushRequest(*m_push), body));
    co_await reply.get();
    // An invalid status means no HTTP answer came at all, as with a network failure, and only then
    // is the reply's error text logged.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any answer but 200 is the service's refusal, which the sender does not report.
    if (!status.isValid())
        OperationLog::line(QStringLiteral("sendPushNotification() -> error: ") + reply->errorString());
    else if (status.toInt() == 200)
        OperationLog::line(QStringLiteral("sendPushNotification() -> success"));
}

Query NotificationsApi::receivedNewestFirst() const {
    return m_db->collection(kCollection)
        .where(kReceiverId, memberId())
        .orderBy(DocumentKeys::kTimestamp, true);
}

engine::EventSubscription NotificationsApi::getNotifications(Query::ChangesCallback onChanges,
                                                             Query::ErrorCallback onError) const {
    return receivedNewestFirst().snapshotChanges(std::move(onChanges), std::move(onError));
}

QCoro::Task<> NotificationsApi::deleteUserNotifications() const {
    // Filters on the member as receiver; the sent-notices variant below filters on the sender
    // field.
    return deleteOneByOne(m_db->collection(kCollection).where(kReceiverId, memberId()),
                          QStringLiteral("deleteUserNotifications() -> deleted"));
}

QCoro::Task<> NotificationsApi::deleteUserSentNotifications() const {
    return deleteOneByOne(m_db->collection(kCollection).where(kSenderId, memberId()),
                          QStringLiteral("deleteUserSentNotifications() -> deleted"));
}
