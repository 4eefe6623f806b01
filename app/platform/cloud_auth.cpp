/*
 * Reaches the process's authentication session over the auth method channel through one shared
 * instance. Each reply map is turned into a CloudUser, in which a missing uid becomes empty and a
 * missing flag becomes false.
 */
#include "app/platform/cloud_auth.h"

#include "app/platform/channel_reply.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"

using namespace vemora::cloud;

namespace {

CloudUser userFrom(const QVariant &message) {
    const QVariantMap map = message.toMap();
    return {map.value(key::kUid).toString(), map.value(key::kIsAnonymous).toBool()};
}

} // namespace

CloudAuth::CloudAuth()
    : m_channel(QString::fromLatin1(vemora::channels::kAuth)) {}

CloudAuth &CloudAuth::instance() {
    static CloudAuth auth;
    return auth;
}

QCoro::Task<std::optional<CloudUser>> CloudAuth::currentUser() const {
    return convertReply(m_channel.invokeMethod(method::kCurrentUser), [](const QVariant &user) {
        // A null reply means nobody is signed in.
        return user.isNull() ? std::nullopt : std::optional(userFrom(user));
    });
}

QCoro::Task<CloudUser> CloudAuth::signInAnonymously() const {
    return convertReply(m_channel.invokeMethod(method::kSignInAnonymously), &userFrom);
}

QCoro::Task<> CloudAuth::signOut() const {
    return ignoreReply(m_channel.invokeMethod(method::kSignOut));
}
