#pragma once

#include "app/platform/cloud_app.h"
#include "app/toolkit/theme.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace vemora::bench {

// The debug lines of paging and counting would flood the report.
inline void dropDebugLines(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A second program on the same cloud folder, for what another member does while a screen is open: the
// benchmark's own executable started with `--peer CLOUD_FOLDER COUNT` joins the cloud there and calls
// `act` COUNT times (with 0, 1, ...), `pauseMs` apart.
struct PeerProgram {
    int pauseMs = 0;
    std::function<void(int)> act;
};

// Starts the peer of this benchmark on `folder`.
inline void startPeer(QProcess &peer, const QString &folder, int count) {
    peer.start(QCoreApplication::applicationFilePath(), {"--peer", folder, QString::number(count)});
    peer.waitForStarted();
}

inline int runPeer(const PeerProgram &peer, const QString &folder, int count) {
    const auto registry = testing::registerCloudServices();
    testing::blockingWait(CloudApp::initializeApp(testing::optionsFor(folder)));
    for (int i = 0; i < count; ++i) {
        peer.act(i);
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < peer.pauseMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return 0;
}

// Runs the benchmarks of screens offscreen (unless a platform is named), with the program's fonts and,
// unless one is named or `bundleDir` is null, the bundle at `bundleDir`; or, when started as `peer`'s
// program, that program.
inline int runScreenBenchmarks(int argc, char **argv, const char *bundleDir,
                               const std::optional<PeerProgram> &peer = std::nullopt) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (peer && argc == 4 && QByteArray(argv[1]) == "--peer")
        return runPeer(*peer, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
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
