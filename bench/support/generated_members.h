#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace vemora::bench {

// Where the generated member sets are kept between runs.
inline QString generatedDataFolder() {
    const QString named = qEnvironmentVariable("VEMORA_BENCH_DIR");
    return named.isEmpty() ? QStringLiteral("/tmp/vemora-backend-bench") : named;
}

// A cloud folder whose database is the generated set of `count` members, made by `generator` (the
// backend bench) when missing.
inline QString generatedMembersCloudFolder(int count, const QString &generator) {
    const QString data = generatedDataFolder() + QStringLiteral("/users-%1.sqlite").arg(count);
    if (!QFile::exists(data)) {
        // Running its read-by-id case generates both sets.
        QProcess::execute(generator, {"--benchmark_filter=BM_ReadById/embedded", "--benchmark_repetitions=1"});
    }
    const QString folder = generatedDataFolder() + QStringLiteral("/cloud-%1").arg(count);
    QDir().mkpath(folder);
    // SQLite follows the link, so the benches share one file and one journal.
    QFile::link(data, folder + QStringLiteral("/documents.sqlite"));
    return folder;
}

} // namespace vemora::bench
