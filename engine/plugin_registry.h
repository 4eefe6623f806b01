#pragma once

#include "engine/binary_messenger.h"
#include "engine/engine_export.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <stdexcept>

namespace engine {

// What one native service receives to install its channel handlers.
class ENGINE_EXPORT PluginRegistrar {
public:
    PluginRegistrar(QString key, BinaryMessenger *messenger, QWidget *view)
        : m_key(std::move(key))
        , m_messenger(messenger)
        , m_view(view) {}

    const QString &key() const { return m_key; }
    BinaryMessenger *messenger() const { return m_messenger; }
    // The engine's view: the parent for any window a service opens (file panel, share sheet).
    QWidget *view() const { return m_view; }

private:
    QString m_key;
    BinaryMessenger *m_messenger;
    QPointer<QWidget> m_view;
};

class ENGINE_EXPORT DuplicatePluginKey : public std::logic_error {
public:
    explicit DuplicatePluginKey(const QString &key)
        : std::logic_error(("Plug-in key registered twice: " + key).toStdString()) {}
};

// Hands out one registrar per plug-in key and remembers the order in which keys were asked for.
class ENGINE_EXPORT PluginRegistry {
public:
    explicit PluginRegistry(QWidget *view = nullptr,
                            BinaryMessenger *messenger = &BinaryMessenger::instance())
        : m_view(view)
        , m_messenger(messenger) {}
    virtual ~PluginRegistry() = default;

    // Throws DuplicatePluginKey when `key` already has a registrar.
    PluginRegistrar *registrarForPlugin(const QString &key);
    bool hasPlugin(const QString &key) const { return m_registrars.count(key) != 0; }
    const QStringList &registeredKeys() const { return m_keys; }

private:
    QWidget *m_view;
    BinaryMessenger *m_messenger;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    QStringList m_keys;
};

} // namespace engine
