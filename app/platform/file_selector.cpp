/*
 * Asks the file selection service for one file, sending a label and the allowed extensions; a null
 * reply means no file was chosen.
 */
#include "app/platform/file_selector.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "common/file_selector_protocol.h"

using namespace vemora::plugins::file_selector;

namespace {

QVariantMap request(const QString &label, const QStringList &extensions) {
    return {{kLabel, label}, {kExtensions, extensions}};
}

} // namespace

QCoro::Task<std::optional<QString>> FileSelector::openFile(QString label, QStringList extensions) {
    const QVariant path = co_await engine::MethodChannel(QString::fromLatin1(vemora::channels::kFileSelector))
                              .invokeMethod(QString::fromLatin1(kOpenFile), request(label, extensions));
    // Only a null reply maps to no value; any other reply is converted with toString.
    if (path.isNull())
        co_return std::nullopt;
    co_return path.toString();
}
