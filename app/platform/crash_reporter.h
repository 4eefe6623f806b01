#pragma once

#include "engine/method_channel.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Sends error reports to the crash reporting service, which keeps them in the cloud folder.
class CrashReporter {
public:
    static CrashReporter &instance();

    // `reason` is a short snake_case text naming what failed.
    QCoro::Task<> recordError(const QString &error, const QString &stack, const QString &reason = {},
                              bool fatal = false, const QStringList &information = {}) const;
    // An error of the user-interface framework (build, layout, paint, input); never fatal.
    QCoro::Task<> recordFrameworkError(const QString &error, const QString &stack,
                                       const QStringList &information = {}) const;

private:
    CrashReporter();

    engine::MethodChannel m_channel;
};
