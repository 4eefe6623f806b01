#include "engine/start_failure.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace engine {
namespace {

QString failureText(const QString &reason) {
    return QStringLiteral("Vemora cannot start: %1").arg(reason);
}

// The platforms that draw nowhere a member could look: tests and scripts.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void reportStartFailure(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(failureText(reason)));
    if (hasDisplay())
        showStartFailure(reason);
}

void showStartFailure(const QString &reason) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vemora"), failureText(reason), QMessageBox::Close);
    // The reason names files and servers, never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace engine
