/*
 * Tests NotificationsApi: the notice documents it writes and deletes, its live query, and the push
 * request it posts to an endpoint. Most tests use the fixture's push endpoint and peer. The last
 * ones build a loopback endpoint to a peer answering with a chosen status, to a closed port, or
 * with an empty credential. They check that the caller is never thrown at and which outcomes get
 * logged.
 */
#include "app/api/notifications_api.h"
#include "app/api/push_endpoint.h"
#include "app/platform/document_database.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::loopbackEndpoint;
using vemora::testing::PushPeer;
using vemora::testing::RelationsTest;
using vemora::testing::spinUntil;

class NotificationsTest : public RelationsTest {};

TEST_F(NotificationsTest, ANoticeCarriesTheSenderAsHeldNow) {
    // The sender's id, full name and photo link are read from the member's stored document at the
    // moment the notice is saved.
    NotificationsApi(*push_).saveNotification("Mia liked you", "anna", "like");
    ASSERT_TRUE(spinUntil([&] { return log_.count("saveNotification() -> success") == 1; }));
    const QList<DocumentSnapshot> notices = documents("Notifications");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().id().size(), 20);
    QVariantMap stored = notices.first().data();
    // The timestamp is taken out so that the rest can be compared exactly; any extra or missing
    // field fails the comparison.
    EXPECT_TRUE(stored.take("timestamp").canConvert<Timestamp>());
    EXPECT_EQ(stored, (QVariantMap{{"n_sender_id", "me"},
                                   {"n_sender_fullname", "Mia Chan"},
                                   {"n_sender_photo_link", "https://pictures.example/mia.jpg"},
                                   {"n_receiver_id", "anna"},
                                   {"n_type", "like"},
                                   {"n_message", "Mia liked you"},
                                   {"n_read", false}}));
}

TEST_F(NotificationsTest, TheLiveQueryShowsTheMembersNoticesNewestFirst) {
    putAt("Notifications", {{"n_receiver_id", "me"}, {"n_message", "older"}}, 1);
    putAt("Notifications", {{"n_receiver_id", "anna"}, {"n_message", "not mine"}}, 2);
    putAt("Notifications", {{"n_receiver_id", "me"}, {"n_message", "newer"}}, 3);
    QList<QStringList> seen;
    // The subscription is held for the whole test. Each delivery of results is recorded as the
    // list of messages it carried, in order.
    engine::EventSubscription live = NotificationsApi(*push_).getNotifications(
        [&](const QList<DocumentSnapshot> &results, const QList<DocumentChange> &) {
            QStringList messages;
            for (const DocumentSnapshot &notice : results)
                messages.append(notice.data().value("n_message").toString());
            seen.append(messages);
        },
        [](const auto &) {});
    ASSERT_TRUE(spinUntil([&] { return !seen.isEmpty(); }));
    // Only notices whose receiver is this member appear, ordered by timestamp with the newest
    // first.
    EXPECT_EQ(seen.last(), (QStringList{"newer", "older"}));

    putAt("Notifications", {{"n_receiver_id", "me"}, {"n_message", "newest"}}, 4);
    // A notice added after the first delivery arrives in a new result set of three, again newest
    // first.
    ASSERT_TRUE(spinUntil([&] { return seen.last().size() == 3; }));
    EXPECT_EQ(seen.last().first(), "newest");
}

TEST_F(NotificationsTest, DeletingReceivedNoticesLeavesTheSentOnes) {
    putAt("Notifications", {{"n_receiver_id", "me"}, {"n_sender_id", "anna"}}, 1);
    putAt("Notifications", {{"n_receiver_id", "me"}, {"n_sender_id", "ben"}}, 2);
    // This is a notice this member sent. putAt returns its path, which must be the only one left.
    const QString sent = putAt("Notifications", {{"n_receiver_id", "anna"}, {"n_sender_id", "me"}}, 3);

    blockingWait(NotificationsApi(*push_).deleteUserNotifications());
    const QList<DocumentSnapshot> left = documents("Notifications");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().path(), sent);
    EXPECT_EQ(log_.count("deleteUserNotifications() -> deleted"), 1);

    // With nothing left to delete, the deleted line is not logged again.
    blockingWait(NotificationsApi(*push_).deleteUserNotifications());
    EXPECT_EQ(log_.count("deleteUserNotifications() -> deleted"), 1);
}

// The request as the peer must see it: the body's members in their order, the text in UTF-8.
TEST_F(NotificationsTest, ThePushRequestIsPostedWithItsHeadersAndOrderedBody) {
    // A message in a non-Latin script checks that the body text is encoded as UTF-8. The request
    // is checked straight after the awaited send, without polling, so the peer must already hold
    // it by then.
    blockingWait(NotificationsApi(*push_).sendPushNotification("มีคนชอบคุณ", "me", "like", "token-anna"));

    ASSERT_EQ(peer_.requests().size(), 1);
    const vemora::testing::ReceivedRequest &request = peer_.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/fcm/send");
    EXPECT_EQ(request.headers.value("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.headers.value("authorization"), "key=test-credential");
    // The body's members come in exactly this order, with call_info null and the device token last
    // under "to".
    EXPECT_EQ(request.body,
              QStringLiteral("{\"notification\":{\"title\":\"Vemora\",\"body\":\"มีคนชอบคุณ\","
                             "\"color\":\"#987dfa\",\"sound\":\"default\"},\"priority\":\"high\","
                             "\"data\":{\"click_action\":\"OPEN_NOTICE\",\"n_type\":\"like\","
                             "\"n_sender_id\":\"me\",\"call_info\":null,\"status\":\"done\"},"
                             "\"to\":\"token-anna\"}")
                  .toUtf8());
    EXPECT_EQ(log_.count("sendPushNotification() -> success"), 1);
}

TEST_F(NotificationsTest, AnEmptyDeviceTokenIsStillSentAndItsRefusalIsNotLogged) {
    // This peer answers every request with status 400.
    PushPeer refusing(400);
    const auto endpoint = loopbackEndpoint(refusing.port());
    blockingWait(NotificationsApi(*endpoint).sendPushNotification("hi", "me", "message", ""));
    ASSERT_EQ(refusing.requests().size(), 1);
    // An empty token is not refused before sending; it goes out as an empty string.
    EXPECT_TRUE(refusing.requests().first().body.endsWith(",\"to\":\"\"}"));
    // A 400 answer produces neither a success line nor an error line.
    EXPECT_TRUE(log_.startingWith("sendPushNotification()").isEmpty());
}

TEST_F(NotificationsTest, AnUnauthorisedAnswerIsNeitherLoggedNorThrown) {
    PushPeer unauthorised(401);
    const auto endpoint = loopbackEndpoint(unauthorised.port());
    EXPECT_NO_THROW(blockingWait(NotificationsApi(*endpoint).sendPushNotification("hi", "me", "like", "t")));
    EXPECT_EQ(unauthorised.requests().size(), 1);
    EXPECT_TRUE(log_.startingWith("sendPushNotification()").isEmpty());
}

TEST_F(NotificationsTest, ARefusedConnectionIsLoggedAndTheCallerGoesOn) {
    quint16 closedPort = 0;
    {
        // Listening and then destroying the server at the end of the block leaves a local port
        // that refuses connections.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        closedPort = gone.serverPort();
    }
    const auto endpoint = loopbackEndpoint(closedPort);
    // The send fails at the connection, yet the awaited task completes without throwing, and one
    // error line carries the refusal reason.
    EXPECT_NO_THROW(blockingWait(NotificationsApi(*endpoint).sendPushNotification("hi", "me", "like", "t")));
    const QStringList errors = log_.startingWith("sendPushNotification() -> error: ");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("refused", Qt::CaseInsensitive)) << errors.first().toStdString();
}

TEST_F(NotificationsTest, WithoutACredentialNothingIsSentAndTheReasonIsLoggedOnce) {
    // The credential is empty, and the endpoint points at the fixture's peer, so any request that
    // went out would show up there.
    const auto endpoint = loopbackEndpoint(peer_.port(), "");
    NotificationsApi notifications(*endpoint);
    blockingWait(notifications.sendPushNotification("hi", "me", "like", "t"));
    blockingWait(notifications.sendPushNotification("hi again", "me", "like", "t"));
    settle();
    EXPECT_TRUE(peer_.requests().isEmpty());
    // Two sends through the same object give a single not-sent line, and that line holds no key
    // text.
    const QStringList told = log_.startingWith("sendPushNotification() -> not sent: ");
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(told.first().contains("key="));
}

} // namespace
