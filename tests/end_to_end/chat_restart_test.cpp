#include "tests/end_to_end/chat_restart_fixture.h"
#include "tests/support/postgres_server.h"

#include <functional>

namespace vemora::testing {
namespace {

// A text arrived (stored, and its receiver's chat shows it) or came back to its sender under a message
// bar; none is lost.
void expectArrivedOrGivenBack(const Sent &sent, const std::function<bool(const QString &)> &shown) {
    const auto &[text, outcome] = sent;
    switch (outcome.fate) {
    case SendFate::Stored:
        EXPECT_TRUE(shown(text)) << text.toStdString() << " is stored but its receiver does not see it";
        break;
    case SendFate::GivenBack:
        EXPECT_TRUE(isSendFailureBar(outcome.bar))
            << text.toStdString() << " came back under the bar \"" << outcome.bar.toStdString() << '"';
        break;
    case SendFate::Lost:
        ADD_FAILURE() << text.toStdString() << " is neither stored nor given back";
        break;
    }
}

TEST_F(ChatRestartTest, EveryMessageAroundARestartArrivesOrComesBackToItsSender) {
    bothSend("before the restart");

    PostgresServer &server = PostgresServer::shared();
    const QString underWay = "Mia as the server stops";
    startSending(underWay);
    server.stop();
    mias_.append({underWay, fateOf(underWay)});
    bothSend("while the server is away");
    // Two in a row, the second before the first has failed.
    const QStringList inARow{"Mia while away, first of two", "Mia while away, second of two"};
    for (const QString &text : inARow)
        startSending(text);
    for (const QString &text : inARow)
        mias_.append({text, fateOf(text)});
    server.start();

    bothSend("right after the restart");
    bothSend("after the restart");

    for (const Sent &sent : mias_)
        expectArrivedOrGivenBack(
            sent, [this](const QString &text) { return anna_->ask("shows " + text) == "shown"; });
    for (const Sent &sent : annas_)
        expectArrivedOrGivenBack(sent, [this](const QString &text) {
            return spinUntil([&] { return shownTexts().contains(text); }, 30000);
        });
    // With the server there, a send goes through.
    for (const QList<Sent> *sends : {&mias_, &annas_}) {
        for (const Sent &sent : {sends->first(), sends->last()})
            EXPECT_EQ(sent.second.fate, SendFate::Stored) << sent.first.toStdString();
    }
}

} // namespace
} // namespace vemora::testing
