#include "plugins/share/share_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "plugins/share/share_dialog.h"

void SharePlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kShare), registrar->messenger())
        .setMethodCallHandler([registrar](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method != "share")
                return result.notImplemented();
            const QVariantMap args = call.arguments.toMap();
            auto *dialog = new ShareDialog(args.value("text").toString(), args.value("subject").toString(),
                                           registrar->view());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The sheet's answer comes when the member closes it.
            QObject::connect(dialog, &QDialog::finished, dialog, [result] { result.success(); });
            dialog->open();
        });
}
