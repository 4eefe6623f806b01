/*
 * Takes error reports from the App and keeps each as one line in the crash reports. The handler
 * builds the line on the main thread, then hands the append to the backend's writer thread, so it
 * lands after the writes asked earlier; the writer's outcome is the caller's answer. Anything
 * thrown before the hand-off, such as an unknown method or a backend not yet opened, is answered
 * at once as a service error.
 */
#include "host/services/crash_reporting_plugin.h"

#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/cloud_backend.h"
#include "host/services/crash_report_line.h"
#include "host/services/service_failure.h"

#include <QDebug>

using namespace vemora;
using namespace vemora::cloud;

namespace {

CrashReportLine reportFrom(const engine::MethodCall &call) {
    const QVariantMap arguments = call.arguments.toMap();
    // The two methods differ only in the framework flag; any other method fails as not implemented
    // before anything is written.
    const bool framework = call.method == method::kRecordFrameworkError;
    if (!framework && call.method != method::kRecordError)
        throw ServiceFailure(QString::fromLatin1(engine::kNotImplementedCode),
                             QStringLiteral("Crash reporting has no method %1").arg(call.method));
    return {.framework = framework,
            .error = arguments.value(key::kError).toString(),
            .stack = arguments.value(key::kStack).toString(),
            .reason = arguments.value(key::kReason).toString(),
            .information = arguments.value(key::kInformation).toStringList(),
            .fatal = arguments.value(key::kFatal).toBool()};
}

// Kept by the writer's thread, after the writes asked for before it.
void record(const engine::MethodCall &call, const engine::MethodResult &result) {
    // The JSON, and so its time stamp, is made here when the report arrives, not when the writer
    // thread gets to it.
    const std::string line = reportFrom(call).json();
    StoreWriter &writer = CloudBackend::instance().writer();
    writer.run(
        QStringLiteral("crash report"),
        [line](WrittenStores &stores) {
            stores.crashReports->append(line);
            qDebug().noquote() << "Crash report recorded:" << QString::fromStdString(line);
            return QVariant();
        },
        [result](const ServiceOutcome &outcome) { outcome.answer(result); });
}

} // namespace

void CrashReportingPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(channels::kCrashReporting), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            try {
                record(call, result);
            } catch (...) {
                ServiceOutcome{{}, currentServiceError()}.answer(result);
            }
        });
}
