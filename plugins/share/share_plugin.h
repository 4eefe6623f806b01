#pragma once

namespace engine {
class PluginRegistrar;
}

// There is no system share sheet on this desktop: a small dialog shows the shared text with a button that
// copies it.
class SharePlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
