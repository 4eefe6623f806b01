/*
 * Forwards error reports to the crash reporting service over one method channel, held by a single
 * process-wide instance. Each record call packs its arguments into a map under the protocol keys
 * and returns a task with no result that finishes when the service has answered.
 */
#include "app/platform/crash_reporter.h"

#include "app/platform/channel_reply.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

CrashReporter::CrashReporter()
    : m_channel(QString::fromLatin1(vemora::channels::kCrashReporting)) {}

// A function-local static, so the channel is made on first use and shared by every caller.
CrashReporter &CrashReporter::instance() {
    static CrashReporter reporter;
    return reporter;
}

QCoro::Task<> CrashReporter::recordError(const QString &error, const QString &stack, const QString &reason,
                                         bool fatal, const QStringList &information) const {
    return ignoreReply(
        m_channel.invokeMethod(method::kRecordError, QVariantMap{{key::kError, error},
                                                                 {key::kStack, stack},
                                                                 {key::kReason, reason},
                                                                 {key::kFatal, fatal},
                                                                 {key::kInformation, information}}));
}

QCoro::Task<> CrashReporter::recordFrameworkError(const QString &error, const QString &stack,
                                                  const QStringList &information) const {
    // Sends only the error, the stack and the information; no reason or fatal entry goes with a
    // framework error.
    return ignoreReply(m_channel.invokeMethod(
        method::kRecordFrameworkError,
        QVariantMap{{key::kError, error}, {key::kStack, stack}, {key::kInformation, information}}));
}
