#pragma once

namespace engine {
class PluginRegistrar;
}

class FileSelectorPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
