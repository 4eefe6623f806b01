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
        : key_(std::move(key))
        , messenger_(messenger)
        , view_(view) {}

    const QString &key() const { return key_; }
    BinaryMessenger *messenger() const { return messenger_; }
    // The engine's view: the parent for any window a service opens (file panel, share sheet).
    QWidget *view() const { return view_; }

private:
    QString key_;
    BinaryMessenger *messenger_;
    QPointer<QWidget> view_;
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
        : view_(view)
        , messenger_(messenger) {}
    virtual ~PluginRegistry() = default;

    // Throws DuplicatePluginKey when `key` already has a registrar.
    PluginRegistrar *registrarForPlugin(const QString &key);
    bool hasPlugin(const QString &key) const { return registrars_.count(key) != 0; }
    const QStringList &registeredKeys() const { return keys_; }

private:
    QWidget *view_;
    BinaryMessenger *messenger_;
    std::map<QString, std::unique_ptr<PluginRegistrar>> registrars_;
    QStringList keys_;
};

} // namespace engine
