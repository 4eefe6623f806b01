#pragma once

class QUrl;

namespace engine {
class PluginRegistrar;
}

// Opens outside links with the desktop's handler for them.
class UrlLauncherPlugin {
public:
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);

    // Only web pages and mail addresses are handed to the desktop.
    static bool canLaunch(const QUrl &url);
};
