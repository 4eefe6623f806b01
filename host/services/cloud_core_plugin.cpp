/*
 * Starts the cloud app for the App: registration returns the backend to not started, streams
 * reachability to any listener, and answers the one initialize call by checking the options,
 * choosing the cloud folder and opening the backend there, then replying with the start of every
 * object's download address. Any other method is answered as not implemented.
 */
#include "host/services/cloud_core_plugin.h"

#include "backend/store_error.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "common/data_folders.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/cloud_backend.h"
#include "host/services/service_failure.h"

#include <QDir>

using namespace vemora;
using namespace vemora::cloud;

namespace {

// The options every cloud app needs, whatever backend serves it.
void checkOptions(const QVariantMap &options) {
    // Each of the four options must be present and non-empty; the first one missing fails the
    // start with invalid-argument and its name.
    for (const char *name : {key::kApiKey, key::kAppId, key::kMessagingSenderId, key::kProjectId}) {
        if (options.value(QString::fromLatin1(name)).toString().isEmpty())
            throw ServiceFailure(QStringLiteral("invalid-argument"),
                                 QStringLiteral("The cloud options lack %1").arg(QLatin1StringView(name)));
    }
}

QVariant initializeApp(const QVariantMap &arguments) {
    checkOptions(arguments.value(key::kOptions).toMap());
    const QString asked = arguments.value(key::kCloudFolder).toString();
    // An empty asked folder falls back to the default cloud folder, and a relative one is resolved
    // against the current directory once, here.
    const QString folder = QDir(asked.isEmpty() ? vemora::cloudFolder() : asked).absolutePath();
    CloudBackend &backend = CloudBackend::instance();
    try {
        backend.open(cloudLocation(folder));
    } catch (const vemora::backend::UnusableStoreError &error) {
        // Nothing opened, nothing to stop: the start itself says why it cannot go on.
        throw vemora::backend::StoreError(error.code(), error.what());
    }
    return QVariantMap{{key::kStorageAddress, QString::fromStdString(backend.storageAddress())}};
}

} // namespace

void CloudCorePlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    // Closing first means a backend still open from an earlier registration is ended before the
    // channels are set up again.
    CloudBackend::instance().close();
    engine::EventChannel(QString::fromLatin1(channels::kCloudReachability), registrar->messenger())
        .setStreamHandler(
            {.onListen = [](const QVariant &,
                            engine::EventSink sink) { CloudBackend::instance().watchReachability(sink); },
             .onCancel = {}});
    engine::MethodChannel(QString::fromLatin1(channels::kCloudCore), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method != method::kInitializeApp) {
                result.notImplemented();
                return;
            }
            answerWith(result, [&] { return initializeApp(call.arguments.toMap()); });
        });
}
