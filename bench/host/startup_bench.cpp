// Start of the Vemora process to its first painted frame, measured from outside the process.
#include "bench/support/first_frame.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_StartToFirstFrame(benchmark::State &state) {
    QTemporaryDir data; // a fresh device and cloud folder for every start
    vemora::bench::timeStartsToFirstFrame(state, QStringLiteral(VEMORA_PROGRAM), data.filePath("cloud"),
                                          data.filePath("device"));
}
BENCHMARK(BM_StartToFirstFrame)->Apply(vemora::bench::countedAsStarts);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
