/*
 * Checks that RegisterGeneratedPlugins fills a fresh PluginRegistry with fifteen services in a
 * fixed order, and that a second call on the same registry throws DuplicatePluginKey.
 */
#include "engine/plugin_registry.h"
#include "host/generated_plugin_registrant.h"

#include <gtest/gtest.h>

namespace {

TEST(RegisterGeneratedPluginsTest, RegistersTheFifteenServicesInOrderOnceEach) {
    engine::PluginRegistry registry;
    RegisterGeneratedPlugins(&registry);
    const QStringList expected{
        "DocumentDatabasePlugin", "DeviceInfoPlugin",     "FileSelectorPlugin",   "AuthPlugin",
        "CloudCorePlugin",        "CrashReportingPlugin", "CloudMessagingPlugin", "StoragePlugin",
        "GeolocationPlugin",      "GoogleSignInPlugin",   "SharePlugin",          "SharedPreferencesPlugin",
        "AppleSignInPlugin",      "SqlitePlugin",         "UrlLauncherPlugin",
    };
    // Comparing whole lists checks the order and that no key appears twice.
    EXPECT_EQ(registry.registeredKeys(), expected);

    // A second registration with the same registry would install every service twice.
    EXPECT_THROW(RegisterGeneratedPlugins(&registry), engine::DuplicatePluginKey);
}

} // namespace
