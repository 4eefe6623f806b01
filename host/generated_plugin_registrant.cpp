/*
 * Registers the native services with a registry by walking a constant table of keys and
 * registration functions in order. Each row asks the registry for a fresh registrar under its key.
 * A key already registered throws DuplicatePluginKey, which stops the rows after it from
 * registering. The registry's registeredKeys then lists the keys in table order.
 */
#include "host/generated_plugin_registrant.h"

#include "engine/plugin_registry.h"
#include "host/services/auth_plugin.h"
#include "host/services/cloud_core_plugin.h"
#include "host/services/cloud_messaging_plugin.h"
#include "host/services/crash_reporting_plugin.h"
#include "host/services/document_database_plugin.h"
#include "host/services/google_sign_in_plugin.h"
#include "host/services/storage_plugin.h"
#include "plugins/apple_sign_in/apple_sign_in_plugin.h"
#include "plugins/device_info/device_info_plugin.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/geolocation/geolocation_plugin.h"
#include "plugins/share/share_plugin.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"

#include <array>

namespace {

// One table row: the key the registrar is made under, and the static function that installs the
// service's handlers through that registrar.
struct Service {
    const char *key;
    void (*registerWithRegistrar)(engine::PluginRegistrar *);
};

// Pairs a key with Plugin::registerWithRegistrar, so each service class needs that static function
// taking a PluginRegistrar pointer.
template <typename Plugin> constexpr Service service(const char *key) {
    return {key, &Plugin::registerWithRegistrar};
}

// The order the services are registered in; each key is the service's class name.
constexpr std::array kServices{
    service<DocumentDatabasePlugin>("DocumentDatabasePlugin"),
    service<DeviceInfoPlugin>("DeviceInfoPlugin"),
    service<FileSelectorPlugin>("FileSelectorPlugin"),
    service<AuthPlugin>("AuthPlugin"),
    service<CloudCorePlugin>("CloudCorePlugin"),
    service<CrashReportingPlugin>("CrashReportingPlugin"),
    service<CloudMessagingPlugin>("CloudMessagingPlugin"),
    service<StoragePlugin>("StoragePlugin"),
    service<GeolocationPlugin>("GeolocationPlugin"),
    service<GoogleSignInPlugin>("GoogleSignInPlugin"),
    service<SharePlugin>("SharePlugin"),
    service<SharedPreferencesPlugin>("SharedPreferencesPlugin"),
    service<AppleSignInPlugin>("AppleSignInPlugin"),
    service<SqlitePlugin>("SqlitePlugin"),
    service<UrlLauncherPlugin>("UrlLauncherPlugin"),
};

} // namespace

void RegisterGeneratedPlugins(engine::PluginRegistry *registry) {
    // The registrar is made and handed over in one step, so a service registers only under its own
    // row's key.
    for (const Service &s : kServices)
        s.registerWithRegistrar(registry->registrarForPlugin(QString::fromLatin1(s.key)));
}
