/*
 * Queues a one-time shutdown on the application's thread when the error is an UnusableStoreError;
 * other errors, a missing application, or a repeat return at once.
 */
#include "host/services/unusable_store.h"

#include "backend/store_error.h"

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <cstdio>

void stopIfTheStoreIsUnusable(const std::exception &error) {
    if (!dynamic_cast<const vemora::backend::UnusableStoreError *>(&error))
        return;
    // The first caller on any thread sets it, so a second unusable error queues no second exit.
    static std::atomic_flag stopping;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || stopping.test_and_set())
        return;
    const QString why = QString::fromUtf8(error.what());
    // On the main thread, after the failed call has been answered: its caller learns that it failed.
    QMetaObject::invokeMethod(
        application,
        [application, why] {
            // A core application without widgets has no windows to hide.
            if (qobject_cast<QApplication *>(application))
                for (QWidget *window : QApplication::topLevelWidgets())
                    window->hide();
            std::fprintf(stderr, "Vemora cannot go on: %s\n", qPrintable(why));
            QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
}
