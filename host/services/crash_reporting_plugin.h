#pragma once

namespace engine {
class PluginRegistrar;
}

// Crash reporting: each error report becomes one JSON line of <cloud folder>/crash-reports.jsonl.
class CrashReportingPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
