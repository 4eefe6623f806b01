#pragma once

namespace engine {
class PluginRegistrar;
}

class UrlLauncherPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
