/*
 * Answers the authentication channel from a session held in memory. The session is empty until an
 * anonymous sign-in and is cleared by sign-out. Every call first requires the cloud backend to be
 * open, and each value or thrown failure goes back to the caller through answerWith.
 */
#include "host/services/auth_plugin.h"

#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/cloud_backend.h"
#include "host/services/service_failure.h"

#include <memory>
#include <optional>

using namespace vemora;
using namespace vemora::cloud;

namespace {

using Session = std::optional<QVariantMap>;

QVariant handle(const engine::MethodCall &call, Session &session) {
    // location() throws ServiceFailure while the backend is not open, so no method answers before
    // then.
    CloudBackend::instance().location(); // refuses before the cloud app has started
    if (call.method == method::kCurrentUser)
        return session ? QVariant(*session) : QVariant();
    if (call.method == method::kSignInAnonymously) {
        // A second sign-in keeps the existing session; only an empty one gets a new id from
        // generatedId(28).
        if (!session)
            session = QVariantMap{{key::kUid, generatedId(28)}, {key::kIsAnonymous, true}};
        return *session;
    }
    if (call.method == method::kSignOut) {
        session.reset();
        return {};
    }
    // Any other method name fails with the engine's not-implemented code.
    throw ServiceFailure(QString::fromLatin1(engine::kNotImplementedCode),
                         QStringLiteral("Authentication has no method %1").arg(call.method));
}

} // namespace

void AuthPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    // Shared by copies of the handler, so the session lasts from one call to the next.
    auto session = std::make_shared<Session>();
    engine::MethodChannel(QString::fromLatin1(channels::kAuth), registrar->messenger())
        .setMethodCallHandler([session](const engine::MethodCall &call, engine::MethodResult result) {
            answerWith(result, [&] { return handle(call, *session); });
        });
}
