#pragma once

#include "app/platform/document_snapshot.h"
#include "engine/binary_messenger.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/models/model_fixture.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace vemora::testing {

// Over fresh cloud and device folders, with the debug lines captured and no uncaught error by the end
// of each test.
class ApiChatTest : public ModelTest {
protected:
    // Picks database calls by method and by the document or collection path they address.
    using CallPick = std::function<bool(const QString &method, const QString &path)>;

    void TearDown() override;

    // From now on the calls that `pick` chooses get `answer` instead; the others go on as before.
    static void divertDatabaseCalls(CallPick pick, engine::MethodCallHandler answer);
    // From now on the calls that `pick` chooses fail with "permission-denied".
    static void refuseDatabaseCalls(CallPick pick);

    static QList<DocumentSnapshot> documents(const QString &collectionPath);
    static DocumentSnapshot document(const QString &path);
    static void put(const QString &path, const QVariantMap &data);

    LogCapture log_;
};

} // namespace vemora::testing
