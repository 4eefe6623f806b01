/*
 * Turns one crash report into a single compact JSON line, stamped with the current UTC time in ISO
 * form with milliseconds.
 */
#include "host/services/crash_report_line.h"

#include "common/cloud_protocol.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace vemora::cloud;

std::string CrashReportLine::json() const {
    // A framework error is always written as not fatal, whatever its fatal flag; the kind field
    // tells the two sorts apart.
    const QJsonObject report{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("kind"), framework ? QStringLiteral("framework_error") : QStringLiteral("error")},
        {key::kError, error},
        {key::kStack, stack},
        {key::kReason, reason},
        {key::kInformation, QJsonArray::fromStringList(information)},
        {key::kFatal, !framework && fatal},
    };
    return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString();
}
