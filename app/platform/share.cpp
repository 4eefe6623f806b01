#include "app/platform/share.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"

namespace {

QVariantMap request(const QString &text, const QString &subject) {
    return {{"text", text}, {"subject", subject}};
}

} // namespace

QCoro::Task<> Share::share(QString text, QString subject) {
    co_await engine::MethodChannel(QString::fromLatin1(vemora::channels::kShare))
        .invokeMethod(QStringLiteral("share"), request(text, subject));
}
