#pragma once

namespace engine {
class PluginRegistrar;
}

// The file panel: the member picks one file; a cancel answers with no file.
class FileSelectorPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
};
