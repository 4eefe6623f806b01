/*
 * Hands out one registrar per key; a repeated key throws before the map or the key list changes.
 */
#include "engine/plugin_registry.h"

namespace engine {

PluginRegistrar *PluginRegistry::registrarForPlugin(const QString &key) {
    if (hasPlugin(key))
        throw DuplicatePluginKey(key);
    auto &registrar = m_registrars[key];
    registrar = std::make_unique<PluginRegistrar>(key, m_messenger, m_view);
    m_keys.append(key);
    return registrar.get();
}

} // namespace engine
