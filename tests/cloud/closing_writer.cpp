// A program that asks for writes and closes at once, as the window closing with writes under way does:
// sets `count` documents <collection>/d<n> = {n}, without waiting for any, then closes the backend.
//
// closing_writer <cloud folder> <collection> <count>

#include "app/platform/document_database.h"
#include "host/services/cloud_backend.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: closing_writer <cloud folder> <collection> <count>\n");
        return 2;
    }
    const auto registry = vemora::testing::registerCloudServices();
    vemora::testing::blockingWait(CloudApp::initializeApp(vemora::testing::optionsFor(arguments[1])));
    std::vector<QCoro::Task<>> writes;
    for (int n = 0; n < arguments[3].toInt(); ++n)
        writes.push_back(DocumentDatabase::instance()
                             .doc(QStringLiteral("%1/d%2").arg(arguments[2]).arg(n))
                             .set({{"n", n}}));
    // The calls' own turns: the service hands each write on, and none has answered yet.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents();
    std::printf("closing\n");
    std::fflush(stdout);
    CloudBackend::instance().close();
    return 0;
}
