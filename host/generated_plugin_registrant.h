#pragma once

namespace engine {
class PluginRegistry;
}

// Registers the fifteen native services with `registry`, each under its own key, in a fixed order.
void RegisterGeneratedPlugins(engine::PluginRegistry *registry);
