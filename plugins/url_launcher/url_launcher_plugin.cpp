/*
 * Serves the link channel: canLaunch and launch both judge the url argument with canLaunch(), and
 * launch hands only an accepted link to QDesktopServices.
 */
#include "plugins/url_launcher/url_launcher_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "common/url_launcher_protocol.h"

#include <QDesktopServices>
#include <QUrl>

using namespace vemora::plugins::url_launcher;

bool UrlLauncherPlugin::canLaunch(const QUrl &url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web link needs a non-empty host.
    if (scheme == "http" || scheme == "https")
        return !url.host().isEmpty();
    if (scheme == "mailto") {
        const QString address = url.path();
        // The @ needs text on both sides: "a@b" passes, while "@b", "a@" and a path without @ do
        // not.
        const qsizetype at = address.indexOf('@');
        return at > 0 && at < address.size() - 1;
    }
    return false;
}

void UrlLauncherPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kUrlLauncher), registrar->messenger())
        .setMethodCallHandler([](const engine::MethodCall &call, engine::MethodResult result) {
            // A missing url argument gives an empty QUrl, which is invalid, so both methods turn
            // it down.
            const QUrl url(call.arguments.toMap().value(kUrl).toString());
            if (call.method == kCanLaunch)
                result.success(canLaunch(url));
            else if (call.method == kLaunch)
                result.success(canLaunch(url) && QDesktopServices::openUrl(url));
            else
                result.notImplemented();
        });
}
