/*
 * Serves the SQLite channel over one SqliteConnections shared by every call, so a handle returned
 * by open stays usable across calls until close. Each method reads its arguments from the call's
 * map and answers with the handle, the rows and rows-affected count, or nothing.
 */
#include "plugins/sqlite/sqlite_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "plugins/sqlite/sqlite_connections.h"
#include "common/sqlite_protocol.h"

#include <memory>

using namespace vemora::plugins::sqlite;

void SqlitePlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    auto connections = std::make_shared<SqliteConnections>();
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kSqlite), registrar->messenger())
        .setMethodCallHandler([connections](const engine::MethodCall &call, engine::MethodResult result) {
            const QVariantMap args = call.arguments.toMap();
            // Read for every method; a missing db key gives 0, never a handle since handles start
            // at 1, so such a call fails as an unknown database.
            const int db = args.value(kDatabase).toInt();
            if (call.method == kOpen) {
                result.success(connections->open(args.value(kPath).toString()));
            } else if (call.method == kRun) {
                const auto ran =
                    connections->run(db, args.value(kSql).toString(), args.value(kArguments).toList());
                result.success(QVariantMap{{kRows, ran.rows}, {kRowsAffected, ran.rowsAffected}});
            } else if (call.method == kTransaction) {
                connections->runAll(db, args.value(kStatements).toList());
                result.success();
            } else if (call.method == kClose) {
                connections->close(db);
                result.success();
            } else {
                result.notImplemented();
            }
        });
}
