#include "app/widgets/assets.h"

#include <QCoreApplication>

namespace Assets {

QString path(const QString &asset) {
    const QString bundle = qEnvironmentVariable("VEMORA_BUNDLE_DIR");
    return (bundle.isEmpty() ? QCoreApplication::applicationDirPath() : bundle) + '/' + asset;
}

QString iconPath(const QString &name) {
    return QStringLiteral("assets/icons/") + name + QStringLiteral(".svg");
}

} // namespace Assets
