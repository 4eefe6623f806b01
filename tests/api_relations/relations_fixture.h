#pragma once

#include "app/api/push_endpoint.h"
#include "app/platform/document_snapshot.h"
#include "app/platform/field_value.h"
#include "tests/models/model_fixture.h"
#include "tests/support/log_capture.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <memory>

namespace vemora::testing {

// One HTTP request as the push peer received it; header names in lower case.
struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// A real HTTP server on loopback that answers every request with one status.
class PushPeer {
public:
    explicit PushPeer(int status = 200);

    quint16 port() const { return server_.serverPort(); }
    const QList<ReceivedRequest> &requests() const { return requests_; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer server_;
    int status_;
    QList<ReceivedRequest> requests_;
};

// A send endpoint on `port` of loopback, with the test's credential and click action.
std::unique_ptr<PushEndpoint> loopbackEndpoint(quint16 port, const QString &credential = "test-credential");

// The signed-in member "me" and the members "anna" and "ben", a push peer that answers 200, the debug
// lines, and no uncaught error by the end of each test.
class RelationsTest : public ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static QList<DocumentSnapshot> documents(const QString &collectionPath);
    static bool documentExists(const QString &path);
    // A member's stored counter, 0 while it does not exist.
    static qint64 counter(const QString &userId, const QString &key);
    // Runs the event loop until the counter holds `expected`.
    static bool counterReaches(const QString &userId, const QString &key, qint64 expected);
    // Stores a document with a fixed timestamp `seconds` after a fixed moment; gives its path.
    static QString putAt(const QString &collectionPath, QVariantMap fields, qint64 seconds);
    // Lets started work run on for a moment, to show that nothing more happens.
    static void settle();

    LogCapture log_;
    PushPeer peer_;
    std::unique_ptr<PushEndpoint> push_;
};

} // namespace vemora::testing
