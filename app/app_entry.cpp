#include "engine/app_entry.h"
#include "app/main.h"
#include "engine/start_failure.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

QCoro::Task<> start() {
    QString failure;
    try {
        co_await vemora::main();
        co_return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Nothing has been shown: the program ends with an error instead of an empty window.
    engine::reportStartFailure(failure);
    QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
}

} // namespace

VEMORA_APP_ENTRY {
    start();
}
