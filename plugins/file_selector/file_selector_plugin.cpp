#include "plugins/file_selector/file_selector_plugin.h"

#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "common/file_selector_protocol.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

using namespace vemora::plugins::file_selector;

void FileSelectorPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    // The handler may outlive its registrar, so it keeps only a watch on the view that parents its dialogs.
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kFileSelector), registrar->messenger())
        .setMethodCallHandler([view = QPointer<QWidget>(registrar->view())](const engine::MethodCall &call,
                                                                            engine::MethodResult result) {
            if (call.method != kOpenFile)
                return result.notImplemented();
            const QVariantMap args = call.arguments.toMap();
            QStringList patterns;
            for (const QString &extension : args.value(kExtensions).toStringList())
                patterns.append("*." + extension);

            // Qt's own panel, so that it behaves the same on every desktop.
            auto *dialog =
                new QFileDialog(view, QObject::tr("Open File"),
                                QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
            dialog->setObjectName(QStringLiteral("fileSelectorDialog"));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            if (!patterns.isEmpty())
                dialog->setNameFilter(
                    QStringLiteral("%1 (%2)").arg(args.value(kLabel).toString(), patterns.join(' ')));
            QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, result](int outcome) {
                const QStringList chosen = dialog->selectedFiles();
                if (outcome == QDialog::Accepted && !chosen.isEmpty())
                    result.success(chosen.first());
                else
                    result.success(QVariant()); // no file
            });
            dialog->open();
        });
}
