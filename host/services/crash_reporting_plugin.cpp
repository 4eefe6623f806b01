#include "host/services/crash_reporting_plugin.h"

#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/cloud_backend.h"
#include "host/services/service_failure.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace vemora;
using namespace vemora::cloud;

namespace {

QJsonObject reportFrom(const engine::MethodCall &call) {
    const QVariantMap arguments = call.arguments.toMap();
    const bool framework = call.method == method::kRecordFrameworkError;
    if (!framework && call.method != method::kRecordError)
        throw ServiceFailure(QString::fromLatin1(engine::kNotImplementedCode),
                             QStringLiteral("Crash reporting has no method %1").arg(call.method));
    return {
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("kind"), framework ? QStringLiteral("framework_error") : QStringLiteral("error")},
        {key::kError, arguments.value(key::kError).toString()},
        {key::kStack, arguments.value(key::kStack).toString()},
        {key::kReason, arguments.value(key::kReason).toString()},
        {key::kInformation, QJsonArray::fromStringList(arguments.value(key::kInformation).toStringList())},
        {key::kFatal, !framework && arguments.value(key::kFatal).toBool()},
    };
}

QVariant record(const engine::MethodCall &call) {
    const QByteArray line = QJsonDocument(reportFrom(call)).toJson(QJsonDocument::Compact);
    CloudBackend::instance().crashReports().append(line.toStdString());
    qDebug().noquote() << "Crash report recorded:" << QString::fromUtf8(line);
    return {};
}

} // namespace

void CrashReportingPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(channels::kCrashReporting), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            answerWith(result, [&] { return record(call); });
        });
}
