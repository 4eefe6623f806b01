/*
 * Serves the file selection channel: an openFile call becomes a FileRequest that a FileChooser
 * answers. The overload without a chooser uses the desktop one, and the other takes any chooser.
 * Each call's result is held by the chooser's callback and completed only when it reports, with
 * the path or with a null value on cancel.
 */
#include "plugins/file_selector/file_selector_plugin.h"

#include "common/channel_names.h"
#include "common/file_selector_protocol.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "plugins/file_selector/desktop_file_chooser.h"

#include <QPointer>

using namespace vemora::plugins::file_selector;

void FileSelectorPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar) {
    registerWithRegistrar(registrar, std::make_shared<DesktopFileChooser>());
}

void FileSelectorPlugin::registerWithRegistrar(engine::PluginRegistrar *registrar,
                                               std::shared_ptr<FileChooser> chooser) {
    // The handler may outlive its registrar, so it keeps only a watch on the view that parents its panels.
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kFileSelector), registrar->messenger())
        .setMethodCallHandler([view = QPointer<QWidget>(registrar->view()),
                               chooser](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method != kOpenFile)
                return result.notImplemented();
            const QVariantMap args = call.arguments.toMap();
            // Extensions arrive bare, so "png" becomes the pattern "*.png"; no extensions leaves
            // the list empty, for which the desktop chooser sets no filter.
            FileRequest request{.kind = args.value(kLabel).toString()};
            for (const QString &extension : args.value(kExtensions).toStringList())
                request.patterns.append("*." + extension);
            chooser->choose(view, request, [result](const QString &path) {
                result.success(path.isEmpty() ? QVariant() : QVariant(path)); // no path: no file
            });
        });
}
