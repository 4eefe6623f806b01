/*
 * Checks that PluginRegistry hands out a distinct registrar per key and keeps keys in registration
 * order (B before A here). Registrars share the global BinaryMessenger. A repeated key is refused
 * with DuplicatePluginKey and is not recorded twice.
 */
#include "engine/plugin_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginRegistryTest, HandsOutOneRegistrarPerKeyAndRemembersTheOrder) {
    engine::PluginRegistry registry;
    engine::PluginRegistrar *b = registry.registrarForPlugin(QStringLiteral("B"));
    engine::PluginRegistrar *a = registry.registrarForPlugin(QStringLiteral("A"));
    EXPECT_EQ(b->key(), "B");
    EXPECT_EQ(a->key(), "A");
    EXPECT_NE(a, b);
    EXPECT_EQ(registry.registeredKeys(), (QStringList{"B", "A"}));
    EXPECT_EQ(a->messenger(), &engine::BinaryMessenger::instance());
}

TEST(PluginRegistryTest, AKeyRegisteredTwiceIsRefused) {
    engine::PluginRegistry registry;
    registry.registrarForPlugin(QStringLiteral("Same"));
    EXPECT_THROW(registry.registrarForPlugin(QStringLiteral("Same")), engine::DuplicatePluginKey);
    EXPECT_EQ(registry.registeredKeys(), QStringList{"Same"});
}

} // namespace
