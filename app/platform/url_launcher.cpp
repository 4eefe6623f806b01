/*
 * Asks the URL launcher channel, by method name, either whether a link can be opened or to open
 * it, sending the link as text and reading the reply as a boolean.
 */
#include "app/platform/url_launcher.h"

#include "app/platform/channel_reply.h"
#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "common/url_launcher_protocol.h"

using namespace vemora::plugins::url_launcher;

namespace {

QCoro::Task<bool> ask(const char *method, const QUrl &url) {
    // A reply that cannot convert to a boolean reads as false.
    return convertReply(engine::MethodChannel(QString::fromLatin1(vemora::channels::kUrlLauncher))
                            .invokeMethod(QString::fromLatin1(method), QVariantMap{{kUrl, url.toString()}}),
                        [](const QVariant &answer) { return answer.toBool(); });
}

} // namespace

QCoro::Task<bool> UrlLauncher::canLaunchUrl(QUrl url) {
    return ask(kCanLaunch, url);
}

QCoro::Task<bool> UrlLauncher::launchUrl(QUrl url) {
    return ask(kLaunch, url);
}
