// Another process on the same cloud folder: adds `count` documents to a collection through the client
// API, `interval` ms apart, each holding its index `n` and the monotonic clock at its write in `sent_ns`
// (the clock is shared by every process on the machine).
//
// cloud_peer <cloud folder> <collection> <count> <interval ms>

#include "app/platform/document_database.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: cloud_peer <cloud folder> <collection> <count> <interval ms>\n");
        return 2;
    }
    const auto registry = vemora::testing::registerCloudServices();
    vemora::testing::blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(arguments[1])));
    const CollectionReference collection = DocumentDatabase::instance().collection(arguments[2]);
    const int count = arguments[3].toInt();
    const int intervalMs = arguments[4].toInt();
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            QEventLoop pause;
            QTimer::singleShot(intervalMs, &pause, &QEventLoop::quit);
            pause.exec();
        }
        const qlonglong sent = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
        vemora::testing::blockingWait(collection.add({{"n", n}, {"sent_ns", sent}}));
    }
    return 0;
}
