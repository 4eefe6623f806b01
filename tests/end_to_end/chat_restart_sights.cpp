// Mia's and Anna's chats before, while (under the red bar, then with the text kept) and after their server
// restarts, each from her own program: VEMORA_SIGHTS_DIR=folder build-test/tests/chat_restart_sights.
#include "tests/end_to_end/chat_restart_fixture.h"
#include "tests/support/postgres_server.h"

#include <QDir>

namespace vemora::testing {
namespace {

TEST_F(ChatRestartTest, BeforeWhileAndAfterTheServerRestarts) {
    const QString folder = qEnvironmentVariable("VEMORA_SIGHTS_DIR", QDir::currentPath());
    QDir().mkpath(folder);
    const auto saveSights = [&](const QString &moment) {
        spinUntil([] { return false; }, 400); // what is pending is drawn
        root_->grab().save(folder + "/mia-" + moment + ".png");
        EXPECT_EQ(anna_->ask("shot " + folder + "/anna-" + moment + ".png"), "shot");
    };
    const auto bothSee = [&](const QString &label) {
        EXPECT_EQ(anna_->ask("shows Mia " + label), "shown");
        EXPECT_TRUE(spinUntil([&] { return shownTexts().contains("Anna " + label); }, 30000));
    };

    bothSend("before the restart");
    bothSee("before the restart");
    saveSights("before");

    PostgresServer &server = PostgresServer::shared();
    server.stop();
    bothSend("while the server is away");
    saveSights("while-away");
    // Once the bars have gone, the composers show the texts they hold again.
    EXPECT_TRUE(spinUntil([] { return messageBarText().isEmpty(); }, 10000));
    spinUntil([] { return false; }, 1000); // Anna's bar went up a moment after Mia's
    saveSights("while-away-kept");

    server.start();
    bothSend("after the restart");
    bothSee("after the restart");
    saveSights("after");
}

} // namespace
} // namespace vemora::testing
