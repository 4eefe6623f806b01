#include "host/services/pending_services.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"

namespace {

void answerNotAvailable(engine::PluginRegistrar *registrar, const char *channel) {
    engine::MethodChannel(QString::fromLatin1(channel), registrar->messenger())
        .setMethodCallHandler(
            [name = registrar->key()](const engine::MethodCall &, engine::MethodResult result) {
                result.error(QStringLiteral("not_available"),
                             QStringLiteral("%1 is not available yet").arg(name));
            });
}

} // namespace

using namespace vemora::channels;

void DocumentDatabasePlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kDocumentDatabase);
}
void AuthPlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kAuth);
}
void CloudCorePlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kCloudCore);
}
void CrashReportingPlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kCrashReporting);
}
void CloudMessagingPlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kCloudMessaging);
}
void StoragePlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kStorage);
}
void GoogleSignInPlugin::registerWithRegistrar(engine::PluginRegistrar *r) {
    answerNotAvailable(r, kGoogleSignIn);
}
