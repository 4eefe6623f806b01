#include "app/platform/url_launcher.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"

namespace {

QCoro::Task<QVariant> call(const char *method, const QUrl &url) {
    return engine::MethodChannel(QString::fromLatin1(vemora::channels::kUrlLauncher))
        .invokeMethod(QString::fromLatin1(method), QVariantMap{{"url", url.toString()}});
}

QCoro::Task<bool> answer(QCoro::Task<QVariant> call) {
    co_return (co_await std::move(call)).toBool();
}

} // namespace

QCoro::Task<bool> UrlLauncher::canLaunchUrl(QUrl url) {
    return answer(call("canLaunch", url));
}

QCoro::Task<bool> UrlLauncher::launchUrl(QUrl url) {
    return answer(call("launch", url));
}
