#pragma once

#include <memory>

class FileChooser;

namespace engine {
class PluginRegistrar;
}

// The file panel: the member picks one file; a cancel answers with no file.
class FileSelectorPlugin {
public:
    // With the desktop's own file panel.
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
    static void registerWithRegistrar(engine::PluginRegistrar *registrar,
                                      std::shared_ptr<FileChooser> chooser);
};
