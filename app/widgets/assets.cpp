/*
 * Resolves files shipped beside the program. Paths are rooted at the directory named by the bundle
 * environment variable, or at the executable's own directory when that variable is unset or empty.
 */
#include "app/widgets/assets.h"

#include <QCoreApplication>

namespace Assets {

QString path(const QString &asset) {
    const QString bundle = qEnvironmentVariable("VEMORA_BUNDLE_DIR");
    return (bundle.isEmpty() ? QCoreApplication::applicationDirPath() : bundle) + '/' + asset;
}

QString iconFile(const QString &name) {
    return path(QStringLiteral("assets/icons/") + name + QStringLiteral(".svg"));
}

} // namespace Assets
