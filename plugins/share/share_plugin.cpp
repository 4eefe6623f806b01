#include "plugins/share/share_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "plugins/share/share_dialog.h"
#include "common/share_protocol.h"

#include <QPointer>

using namespace vemora::plugins::share;

void SharePlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    // The handler may outlive its registrar, so it keeps only a watch on the view that parents its dialogs.
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kShare), registrar->messenger())
        .setMethodCallHandler([view = QPointer<QWidget>(registrar->view())](const engine::MethodCall &call,
                                                                            engine::MethodResult result) {
            if (call.method != kShare)
                return result.notImplemented();
            const QVariantMap args = call.arguments.toMap();
            auto *dialog =
                new ShareDialog(args.value(kText).toString(), args.value(kSubject).toString(), view);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The sheet's answer comes when the member closes it.
            QObject::connect(dialog, &QDialog::finished, dialog, [result] { result.success(); });
            dialog->open();
        });
}
