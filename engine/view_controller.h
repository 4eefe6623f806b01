#pragma once

#include "engine/engine_export.h"
#include "engine/plugin_registry.h"

#include <QLibrary>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

namespace engine {

// The application library could not be loaded or has no entry point.
class ENGINE_EXPORT AppLoadError : public std::runtime_error {
public:
    explicit AppLoadError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
};

// Loads the application library, runs its entry point and hosts the root view it shows. It is also the
// plug-in registry through which the host installs the native services.
class ENGINE_EXPORT ViewController : public QWidget, public PluginRegistry {
    Q_OBJECT
public:
    // Throws AppLoadError when the library at `appLibraryPath` is missing, broken or has no entry point.
    explicit ViewController(const QString &appLibraryPath = defaultAppLibraryPath(),
                            QWidget *parent = nullptr);
    ~ViewController() override;

    // lib/libApp.so beside the running program.
    static QString defaultAppLibraryPath();
    // The controller whose application is running, for runApp.
    static ViewController *current();

    void setRootView(QWidget *root);
    QWidget *rootView() const { return m_root; }

signals:
    void rootViewChanged(QWidget *root);

private:
    QLibrary m_library;
    QPointer<QWidget> m_root;
};

// Shows `root` as the application's view; what the application's entry point calls.
ENGINE_EXPORT void runApp(QWidget *root);

} // namespace engine
