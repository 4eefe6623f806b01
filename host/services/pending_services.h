#pragma once

namespace engine {
class PluginRegistrar;
}

// In-host services whose backend is not part of the program yet: their channels answer every call
// with a "not_available" error so that a caller fails clearly instead of waiting.
#define VEMORA_PENDING_SERVICE(Name)                                                                         \
    class Name {                                                                                             \
    public:                                                                                                  \
        static void registerWithRegistrar(engine::PluginRegistrar *registrar);                               \
    };

VEMORA_PENDING_SERVICE(DocumentDatabasePlugin)
VEMORA_PENDING_SERVICE(AuthPlugin)
VEMORA_PENDING_SERVICE(CloudCorePlugin)
VEMORA_PENDING_SERVICE(CrashReportingPlugin)
VEMORA_PENDING_SERVICE(CloudMessagingPlugin)
VEMORA_PENDING_SERVICE(StoragePlugin)
VEMORA_PENDING_SERVICE(GoogleSignInPlugin)

#undef VEMORA_PENDING_SERVICE
