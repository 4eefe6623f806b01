#include "tests/api_relations/relations_fixture.h"

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "tests/support/blocking_wait.h"

#include <QTcpSocket>

namespace vemora::testing {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    default:
        return "Status";
    }
}

// The request in `bytes` once all of it has arrived.
std::optional<ReceivedRequest> parseRequest(const QByteArray &bytes) {
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> headLines = bytes.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = headLines.first().trimmed().split(' ');
    ReceivedRequest request{requestLine.value(0), requestLine.value(1), {}, {}};
    for (qsizetype i = 1; i < headLines.size(); ++i) {
        const qsizetype colon = headLines[i].indexOf(':');
        request.headers.insert(headLines[i].left(colon).trimmed().toLower(),
                               headLines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (bytes.size() - headEnd - 4 < length)
        return std::nullopt;
    request.body = bytes.mid(headEnd + 4, length);
    return request;
}

} // namespace

PushPeer::PushPeer(int status)
    : status_(status) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection())
            serve(socket);
    });
}

void PushPeer::serve(QTcpSocket *socket) {
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
        received->append(socket->readAll());
        const std::optional<ReceivedRequest> request = parseRequest(*received);
        if (!request)
            return;
        requests_.append(*request);
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + ' ' + reasonPhrase(status_) +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

std::unique_ptr<PushEndpoint> loopbackEndpoint(quint16 port, const QString &credential) {
    return std::make_unique<PushEndpoint>(QUrl(QStringLiteral("http://127.0.0.1:%1/fcm/send").arg(port)),
                                          credential, QStringLiteral("OPEN_NOTICE"));
}

void RelationsTest::SetUp() {
    ModelTest::SetUp();
    ASSERT_TRUE(peer_.port() != 0);
    push_ = loopbackEndpoint(peer_.port());
    putMember(memberDocument("anna", "+66800000001"));
    putMember(memberDocument("ben", "+66800000002"));
    QVariantMap me = memberDocument("me", "+66800000000");
    me.insert("user_fullname", "Mia Chan");
    me.insert("user_photo_link", "https://pictures.example/mia.jpg");
    putMember(me);
    holdMember(me);
}

void RelationsTest::TearDown() {
    ModelTest::TearDown();
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

QList<DocumentSnapshot> RelationsTest::documents(const QString &collectionPath) {
    return blockingWait(DocumentDatabase::instance().collection(collectionPath).get());
}

bool RelationsTest::documentExists(const QString &path) {
    return blockingWait(DocumentDatabase::instance().doc(path).get()).exists();
}

qint64 RelationsTest::counter(const QString &userId, const QString &key) {
    return storedMember(userId).value(key).toLongLong();
}

bool RelationsTest::counterReaches(const QString &userId, const QString &key, qint64 expected) {
    return spinUntil([&] { return counter(userId, key) == expected; });
}

QString RelationsTest::putAt(const QString &collectionPath, QVariantMap fields, qint64 seconds) {
    fields.insert("timestamp", QVariant::fromValue(Timestamp{1700000000 + seconds, 0}));
    return blockingWait(DocumentDatabase::instance().collection(collectionPath).add(fields)).path();
}

void RelationsTest::settle() {
    spinUntil([] { return false; }, 150);
}

} // namespace vemora::testing
