#include "app/platform/file_selector.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"

namespace {

QVariantMap request(const QString &label, const QStringList &extensions) {
    return {{"label", label}, {"extensions", extensions}};
}

} // namespace

QCoro::Task<std::optional<QString>> FileSelector::openFile(QString label, QStringList extensions) {
    const QVariant path = co_await engine::MethodChannel(QString::fromLatin1(vemora::channels::kFileSelector))
                              .invokeMethod(QStringLiteral("openFile"), request(label, extensions));
    if (path.isNull())
        co_return std::nullopt;
    co_return path.toString();
}
