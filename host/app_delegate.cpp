/*
 * Parents itself to the application and makes closing the last window quit it.
 */
#include "host/app_delegate.h"

#include <QApplication>

AppDelegate::AppDelegate(QApplication &application)
    : QObject(&application) {
    application.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}
