/*
 * Loads the application library, resolves its entry point and runs it with this controller
 * recorded as current, so that the entry's call to runApp reaches setRootView here. setRootView
 * replaces the hosted root widget, deleting the one before, and announces the change through
 * rootViewChanged.
 */
#include "engine/view_controller.h"

#include "engine/app_entry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVBoxLayout>

namespace engine {

namespace {
// A QPointer reads null once its controller is destroyed. The destructor also clears it, because
// during the destructor's body the QObject still exists.
QPointer<ViewController> currentController;
}

ViewController::ViewController(const QString &appLibraryPath, QWidget *parent)
    : QWidget(parent)
    , PluginRegistry(this) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (!QFileInfo::exists(appLibraryPath))
        throw AppLoadError(QStringLiteral("The application library is missing: %1").arg(appLibraryPath));
    m_library.setFileName(appLibraryPath);
    if (!m_library.load())
        throw AppLoadError(
            QStringLiteral("The application library cannot be loaded: %1").arg(m_library.errorString()));
    auto entry = reinterpret_cast<AppEntryFunction>(m_library.resolve(kAppEntrySymbol));
    if (!entry)
        throw AppLoadError(QStringLiteral("The application library %1 has no entry point %2")
                               .arg(appLibraryPath, QString::fromLatin1(kAppEntrySymbol)));
    // This is set just before the entry runs, because runApp finds this controller only through
    // current().
    currentController = this;
    entry();
}

ViewController::~ViewController() {
    if (currentController == this)
        currentController = nullptr;
}

QString ViewController::defaultAppLibraryPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lib/libApp.so");
}

ViewController *ViewController::current() {
    return currentController;
}

void ViewController::setRootView(QWidget *root) {
    // The same widget again deletes nothing and sends no signal.
    if (m_root == root)
        return;
    delete m_root;
    m_root = root;
    if (root) {
        root->setParent(this);
        layout()->addWidget(root);
        root->show();
    }
    emit rootViewChanged(root);
}

void runApp(QWidget *root) {
    if (ViewController *controller = ViewController::current())
        controller->setRootView(root);
}

} // namespace engine
