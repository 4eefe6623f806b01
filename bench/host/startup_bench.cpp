// Start of the Vemora process to its first painted frame, measured from outside the process.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_StartToFirstFrame(benchmark::State &state) {
    QTemporaryDir data; // a fresh device and cloud folder for every start
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEMORA_QUIT_AFTER_FIRST_FRAME", "1");
    env.insert("VEMORA_CLOUD_DIR", data.filePath("cloud"));
    env.insert("VEMORA_DEVICE_DIR", data.filePath("device"));
    if (!env.contains("QT_QPA_PLATFORM") && !env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(VEMORA_PROGRAM), {});
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!process.readLine().startsWith("first frame")) {
            state.SkipWithError("the program did not report a first frame");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        process.waitForFinished(10000);
    }
}
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
