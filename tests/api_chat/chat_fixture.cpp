/*
 * Backs the chat API tests. Database calls are answered or refused by method and path, by wrapping
 * the handler already set on the document-database channel. Small blocking helpers read and write
 * documents. Teardown then fails the test if any uncaught error was recorded.
 */
#include "tests/api_chat/chat_fixture.h"

#include "app/platform/document_database.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/method_channel.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {

namespace {

// The document or collection a database call addresses.
QString addressedPath(const QVariant &arguments) {
    // A path wins over a top-level collection, which wins over a query's collection. A call that
    // names none gives an empty string, which pickers see as the path.
    const QVariantMap map = arguments.toMap();
    if (map.contains(cloud::key::kPath))
        return map.value(cloud::key::kPath).toString();
    if (map.contains(cloud::key::kCollection))
        return map.value(cloud::key::kCollection).toString();
    return map.value(cloud::key::kQuery).toMap().value(cloud::key::kCollection).toString();
}

} // namespace

void ApiChatTest::TearDown() {
    ModelTest::TearDown();
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

void ApiChatTest::divertDatabaseCalls(CallPick pick, engine::MethodCallHandler answer) {
    engine::BinaryMessenger &messenger = engine::BinaryMessenger::instance();
    const QString channel = QString::fromLatin1(channels::kDocumentDatabase);
    // The current handler is copied, so each diversion falls back to the one installed before it
    // and diversions stack.
    const engine::MethodCallHandler database = *messenger.methodCallHandler(channel);
    messenger.setMethodCallHandler(channel, [=](const engine::MethodCall &call, engine::MethodResult result) {
        if (pick(call.method, addressedPath(call.arguments)))
            answer(call, std::move(result));
        else
            database(call, std::move(result));
    });
}

void ApiChatTest::refuseDatabaseCalls(CallPick pick) {
    divertDatabaseCalls(std::move(pick), [](const engine::MethodCall &, engine::MethodResult result) {
        // Refused calls fail with "permission-denied" and never reach the database.
        result.error("permission-denied", "refused by the test");
    });
}

QList<DocumentSnapshot> ApiChatTest::documents(const QString &collectionPath) {
    return blockingWait(DocumentDatabase::instance().collection(collectionPath).get());
}

DocumentSnapshot ApiChatTest::document(const QString &path) {
    return blockingWait(DocumentDatabase::instance().doc(path).get());
}

void ApiChatTest::put(const QString &path, const QVariantMap &data) {
    blockingWait(DocumentDatabase::instance().doc(path).set(data));
}

} // namespace vemora::testing
