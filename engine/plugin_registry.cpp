#include "engine/plugin_registry.h"

namespace engine {

PluginRegistrar *PluginRegistry::registrarForPlugin(const QString &key) {
    if (hasPlugin(key))
        throw DuplicatePluginKey(key);
    auto &registrar = registrars_[key];
    registrar = std::make_unique<PluginRegistrar>(key, messenger_, view_);
    keys_.append(key);
    return registrar.get();
}

} // namespace engine
