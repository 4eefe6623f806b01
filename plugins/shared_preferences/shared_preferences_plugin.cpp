/*
 * Serves the preferences channel over one PreferencesFile in the device folder, shared by every
 * call the handler receives. The get-all method answers with the decoded map, and set and remove
 * change the file and answer true.
 */
#include "plugins/shared_preferences/shared_preferences_plugin.h"

#include "common/channel_names.h"
#include "common/data_folders.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "plugins/shared_preferences/preferences_file.h"
#include "common/shared_preferences_protocol.h"

#include <memory>

using namespace vemora::plugins::shared_preferences;

void SharedPreferencesPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    auto file =
        std::make_shared<PreferencesFile>(vemora::deviceFolder() + QStringLiteral("/preferences.json"));
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kSharedPreferences), registrar->messenger())
        .setMethodCallHandler([file](const engine::MethodCall &call, engine::MethodResult result) {
            const QVariantMap args = call.arguments.toMap();
            if (call.method == kGetAll) {
                result.success(file->readAll());
            } else if (call.method == kSet) {
                // A value of an unsupported type makes set() throw before the file is touched, so
                // no success answer is sent.
                file->set(args.value(kKey).toString(), args.value(kValue));
                result.success(true);
            } else if (call.method == kRemove) {
                file->remove(args.value(kKey).toString());
                result.success(true);
            } else {
                result.notImplemented();
            }
        });
}
