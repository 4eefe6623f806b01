#pragma once

#include <QString>
#include <QStringList>

#include <string>

// One crash report as the crash reports keep it: a compact JSON object stamped with the time it is made.
struct CrashReportLine {
    bool framework = false; // an error of the framework rather than of the application
    QString error;
    QString stack;
    // A short snake_case text naming what failed.
    QString reason;
    QStringList information;
    bool fatal = false;

    std::string json() const;
};
