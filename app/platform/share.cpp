/*
 * Sends a text and a subject to the share service on a channel made for this call and waits for
 * its reply, whose value is not used.
 */
#include "app/platform/share.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "common/share_protocol.h"

using namespace vemora::plugins::share;

namespace {

QVariantMap request(const QString &text, const QString &subject) {
    // subject may be empty; it is sent either way.
    return {{kText, text}, {kSubject, subject}};
}

} // namespace

QCoro::Task<> Share::share(QString text, QString subject) {
    co_await engine::MethodChannel(QString::fromLatin1(vemora::channels::kShare))
        .invokeMethod(QString::fromLatin1(kShare), request(text, subject));
}
