#include "app/widgets/cloud_unreachable_bar.h"
#include "host/services/cloud_backend.h"
#include "tests/support/environment.h"
#include "tests/support/postgres_server.h"
#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace vemora::testing {
namespace {

// The root view, with the cloud on a fresh database of the test process's server.
class ServerAwayTest : public UiTest {
protected:
    void SetUp() override {
        environment_.set("VEMORA_CLOUD_URL",
                         QByteArray::fromStdString(PostgresServer::shared().freshDatabase().uri()));
        UiTest::SetUp();
        startApp();
    }

    Environment environment_;
};

TEST_F(ServerAwayTest, ARedBarSaysTheServerCannotBeReachedUntilItIsBack) {
    auto *bar = root_->findChild<CloudUnreachableBar *>();
    ASSERT_NE(bar, nullptr);
    PostgresServer &server = PostgresServer::shared();
    server.stop();
    ASSERT_TRUE(spinUntil([] { return !CloudBackend::instance().reachable(); }));
    EXPECT_EQ(bar->visibleText(), "") << "not at once: a restart of the server passes unseen";

    ASSERT_TRUE(spinUntil([bar] { return !bar->visibleText().isEmpty(); }, 60000));
    EXPECT_EQ(bar->visibleText(), "Cannot reach the server. Trying again…");
    EXPECT_EQ(bar->grab().toImage().pixelColor(2, 2), toolkit::Theme::light().feedback.error);

    server.start();
    EXPECT_TRUE(spinUntil([bar] { return bar->visibleText().isEmpty(); }, 60000));
}

} // namespace
} // namespace vemora::testing
