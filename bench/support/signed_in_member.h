#pragma once

#include "app/api/users_api.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_app.h"
#include "app/platform/document_database.h"
#include "bench/support/generated_members.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/blocking_wait.h"

#include <QDir>

#include <memory>
#include <stdexcept>

namespace vemora::bench {

// How long a read may take when it builds an index over the whole generated set (the first read of a
// query's shape on a freshly generated set).
inline constexpr int kIndexBuildMs = 120'000;

// Builds, one after the other, the indexes of discovery's first load for the signed-in member: on a
// freshly generated set the discover tab would build them side by side, and one build would wait for the
// other past the database's patience ("database is locked").
inline void buildDiscoveryIndexes() {
    UsersApi api;
    vemora::testing::blockingWait(api.getAscUsers(), kIndexBuildMs);
    vemora::testing::blockingWait(api.getDescUsers(), kIndexBuildMs);
    vemora::testing::blockingWait(api.countUsers(), kIndexBuildMs);
}

// Opens the services over the generated set of `count` members (made by `generator` when missing), with
// the device folder at `deviceFolder`, signs in one of its active members and builds the indexes of
// discovery's first load. The member wants to see women and sets no distance limit, so that every loaded
// member goes through every step of the filter. Throws when the set holds no active member.
inline std::unique_ptr<engine::PluginRegistry> signInGeneratedMember(int count, const QString &generator,
                                                                     const QString &deviceFolder) {
    auto registry = vemora::testing::registerCloudServices();
    qputenv("VEMORA_DEVICE_DIR", deviceFolder.toUtf8());
    SharedPreferencesPlugin::registerWithRegistrar(registry->registrarForPlugin("SharedPreferencesPlugin"));
    vemora::testing::blockingWait(
        CloudApp::initializeApp(vemora::testing::optionsFor(generatedMembersCloudFolder(count, generator))));
    UserModel::instance().init();
    // The first read of a freshly generated set builds the index of its query's shape, which takes a while
    // over a million members.
    const QList<DocumentSnapshot> active = vemora::testing::blockingWait(
        DocumentDatabase::instance().collection("Users").where("user_status", "active").limit(1).get(),
        kIndexBuildMs);
    if (active.isEmpty())
        throw std::runtime_error("the data set holds no active member");
    QVariantMap member = active.first().data();
    QVariantMap settings = member.value("user_settings").toMap();
    settings.insert("user_show_me", "female");
    settings.insert("user_max_distance", 20038.0);
    member.insert("user_settings", settings);
    UserModel::instance().updateUserObject(member);
    buildDiscoveryIndexes();
    return registry;
}

// The services of a screen bench over the generated set of `count` members, a member of it signed in as
// above, and the device's database service, through which the picture cache keeps its index. They stay
// open until a call names another set.
inline void openSignedInServices(int count, const QString &generator, const QString &deviceFolder) {
    static int openCount = 0;
    static std::unique_ptr<engine::PluginRegistry> registry;
    if (openCount == count)
        return;
    QDir().mkpath(deviceFolder);
    auto opened = signInGeneratedMember(count, generator, deviceFolder);
    SqlitePlugin::registerWithRegistrar(opened->registrarForPlugin("SqlitePlugin"));
    registry = std::move(opened);
    openCount = count;
}

} // namespace vemora::bench
