#pragma once

#include "app/toolkit/theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace vemora::bench {

// The debug lines of paging and counting would flood the report.
inline void dropDebugLines(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Runs the benchmarks of screens offscreen (unless a platform is named), with the program's fonts and,
// unless one is named or `bundleDir` is null, the bundle at `bundleDir`.
inline int runScreenBenchmarks(int argc, char **argv, const char *bundleDir) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (bundleDir && qEnvironmentVariableIsEmpty("VEMORA_BUNDLE_DIR"))
        qputenv("VEMORA_BUNDLE_DIR", bundleDir);
    qInstallMessageHandler(dropDebugLines);
    toolkit::Theme::installFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vemora::bench
