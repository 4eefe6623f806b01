/*
 * Serves the object storage channel. Each call is queued on the cloud backend's writer thread,
 * where handle picks the store operation by method name, and the outcome comes back to answer the
 * call. Objects arrive named by download address or by store path; objectPath and objectAddress
 * turn either into the form each operation takes.
 */
#include "host/services/storage_plugin.h"

#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/cloud_backend.h"
#include "host/services/service_failure.h"

using namespace vemora;
using namespace vemora::cloud;

namespace {

// A call names its object by download address ("url") or by path in the store ("path").
std::string objectPath(const backend::ObjectStore &objects, const QVariantMap &arguments) {
    // A url wins when both keys are given; with neither, the path reads as an empty string.
    if (arguments.contains(key::kUrl))
        return objects.pathOf(arguments.value(key::kUrl).toString().toStdString());
    return arguments.value(key::kPath).toString().toStdString();
}

std::string objectAddress(const backend::ObjectStore &objects, const QVariantMap &arguments) {
    // The reverse of objectPath: a given url is used as is, otherwise the path is turned into its
    // download address.
    if (arguments.contains(key::kUrl))
        return arguments.value(key::kUrl).toString().toStdString();
    return objects.downloadAddress(arguments.value(key::kPath).toString().toStdString());
}

QVariant handle(backend::ObjectStore &objects, const engine::MethodCall &call) {
    const QVariantMap arguments = call.arguments.toMap();
    // putData writes under a path and answers with the string that put returns.
    if (call.method == method::kPutData) {
        const QVariant data = arguments.value(key::kData);
        // Only a byte array is accepted; a string or missing data is refused before the store is
        // touched.
        if (data.typeId() != QMetaType::QByteArray)
            throw ServiceFailure(QStringLiteral("invalid-argument"),
                                 QStringLiteral("putData needs the bytes to store"));
        const QByteArray bytes = data.toByteArray();
        return QString::fromStdString(
            objects.put(objectPath(objects, arguments), std::string_view(bytes.constData(), bytes.size())));
    }
    if (call.method == method::kGetDownloadUrl)
        return QString::fromStdString(objects.downloadAddress(objectPath(objects, arguments)));
    if (call.method == method::kGetData)
        return QByteArray::fromStdString(objects.read(objectAddress(objects, arguments)));
    if (call.method == method::kDelete) {
        objects.remove(objectAddress(objects, arguments));
        return {};
    }
    // An unknown method becomes an error outcome with the not-implemented code, answered through
    // the same path as store errors.
    throw ServiceFailure(QString::fromLatin1(engine::kNotImplementedCode),
                         QStringLiteral("Object storage has no method %1").arg(call.method));
}

} // namespace

void StoragePlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    // On the writer's thread, so that an object written is read back after its writing.
    engine::MethodChannel(QString::fromLatin1(channels::kStorage), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            try {
                const QVariantMap arguments = call.arguments.toMap();
                // The label, the method followed by the path or url, names this write in a crash
                // report if it fails while the program closes.
                CloudBackend::instance().writer().run(
                    call.method + QLatin1Char(' ') +
                        arguments.value(key::kPath, arguments.value(key::kUrl)).toString(),
                    [call](WrittenStores &stores) { return handle(*stores.objects, call); },
                    [result](const ServiceOutcome &outcome) { outcome.answer(result); });
            } catch (...) {
                ServiceOutcome{{}, currentServiceError()}.answer(
                    result); // asked before the cloud app started
            }
        });
}
