#pragma once

#include "app/platform/cloud_app.h"
#include "backend/server_address.h"
#include "engine/platform_exception.h"
#include "engine/plugin_registry.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/printers.h"
#include "tests/support/spin_until.h"
#include "tests/support/table_cases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace vemora::backend {
class PgConnection;
}

namespace vemora::testing {

// Registers the six cloud services afresh: the process has no cloud app until initializeApp.
std::unique_ptr<engine::PluginRegistry> registerCloudServices();

// The deployment's options with the backend in `folder`.
CloudOptions optionsFor(const QString &folder);

// Reads enough at once that both reader threads and the count thread have opened their connections.
void readOnEveryThread();

// Whether a statement of any connection to `connection`'s server waits for a lock.
bool someoneWaitsForALock(backend::PgConnection &connection);

// The error code a failing call answers with, or "no error".
template <typename T> QString failure(QCoro::Task<T> task) {
    try {
        blockingWait(std::move(task));
    } catch (const engine::PlatformException &error) {
        return error.code();
    }
    return QStringLiteral("no error");
}

// Every test starts with fresh services and a started cloud app in its own temporary cloud folder.
class CloudTest : public ::testing::Test {
protected:
    ~CloudTest() override;
    void SetUp() override;

    QTemporaryDir cloudDir_;
    std::unique_ptr<engine::PluginRegistry> registry_;
};

// The cloud on a fresh database of the test process's PostgreSQL server, as a deployment sets it (the
// address in VEMORA_CLOUD_URL); the cloud app starts there.
class CloudOnServerTest : public CloudTest {
protected:
    void SetUp() override;

    std::optional<backend::ServerAddress> server_;
    Environment environment_;
};

// Where the cloud keeps its data.
struct CloudKind {
    const char *name;
    bool onServer;
};

inline constexpr CloudKind kCloudInFolder{"Folder", false};
inline constexpr CloudKind kCloudOnServer{"Server", true};

// The same, with the cloud in the folder or, as a deployment sets it, on a fresh database of the test
// process's PostgreSQL server.
class CloudOnEitherTest : public CloudTest, public ::testing::WithParamInterface<CloudKind> {
protected:
    void SetUp() override;

    std::optional<backend::ServerAddress> server_;
    Environment environment_;
};

} // namespace vemora::testing
