#include "app/api/chat_keys.h"
#include "app/widgets/cloud_unreachable_bar.h"
#include "backend/document_store.h"
#include "backend/postgres/pg_connection.h"
#include "tests/end_to_end/chat_on_server.h"
#include "tests/support/postgres_server.h"
#include "tests/support/tcp_relay.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include <optional>
#include <string>

namespace vemora::testing {
namespace {

using namespace std::chrono_literals;
using namespace ChatKeys;

const QString kSent = QStringLiteral("See you at eight");

// Limits short enough for a test, set as an operator sets them: in the address.
std::string withOption(const std::string &uri, const char *option) {
    return uri + (uri.find('?') == std::string::npos ? "?" : "&") + option;
}

// Keys as a member presses them: queued, to be read when the window's thread next turns.
void pressKeysLater(QWidget *field, const QString &text) {
    for (const QChar key : text) {
        const int code = key.toUpper().unicode();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, key));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, key));
    }
}

// Mia's chat with Anna on a server that holds her writes behind a lock another session took, as VACUUM
// FULL, REINDEX or ALTER TABLE take one, with a lock wait of 2 s.
class HeldWriteTest : public ChatOnServerTest {
protected:
    QByteArray serverAddress() override {
        database_ = PostgresServer::shared().freshDatabase();
        return QByteArray::fromStdString(withOption(database_->uri(), "options=-clock_timeout%3D2s"));
    }

    // Statements of this database waiting for a lock now.
    int waitingForLocks() const {
        const backend::PgResult waiting =
            backend::PgConnection(*database_)
                .exec("SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                      "WHERE NOT l.granted AND d.datname = current_database()");
        return std::stoi(std::string(waiting.text(0, 0)));
    }

    std::optional<backend::ServerAddress> database_;
};

TEST_F(HeldWriteTest, KeysReachTheComposerMeanwhileAndTheTextComesBackAtTheLocksLimit) {
    openChat();
    ASSERT_TRUE(spinUntil([this] { return chat_->state().isPeerBlocked().has_value(); }));
    backend::PgConnection locker(*database_);
    locker.execute("BEGIN; LOCK TABLE documents IN EXCLUSIVE MODE");

    startSending(kSent);
    ASSERT_TRUE(spinUntil([this] { return waitingForLocks() > 0; })) << "the send never reached the lock";
    pressKeysLater(chat_->textField(), QStringLiteral("late"));
    ASSERT_TRUE(spinUntil([this] { return chat_->textField()->toPlainText() == "late"; }));
    EXPECT_GT(waitingForLocks(), 0) << "the keys were read only once the write was no longer held";
    EXPECT_EQ(messageBarText(), "");

    const SendOutcome outcome = fateOf(kSent);
    EXPECT_EQ(fateName(outcome.fate), fateName(SendFate::GivenBack));
    EXPECT_EQ(outcome.bar, "Failed to send message. Please try again.");
    locker.execute("ROLLBACK");
}

// Mia's program reaches the server through a relay that the test stops, as a network that drops the
// server's packets without closing anything; statements are let run 3 s. Anna's program reaches the server
// straight.
class DroppedPacketsTest : public ChatOnServerTest {
protected:
    QByteArray serverAddress() override {
        PostgresServer &server = PostgresServer::shared();
        const std::string name = "dropped", role = "dropped_member", password = "dr0pped-s3cret";
        server.createMember(role, password, name);
        relay_.emplace(server.port(), 0ms);
        annasWay_ = server.passwordAddress(name, role, password);
        return QByteArray::fromStdString(withOption("postgresql://" + role + ":" + password + "@127.0.0.1:" +
                                                        std::to_string(relay_->port()) + "/" + name,
                                                    "options=-cstatement_timeout%3D3s"));
    }
    void TearDown() override {
        ChatOnServerTest::TearDown();
        relay_.reset();
    }

    bool givenBack(const QString &text) const {
        return chat_->textField()->toPlainText().split('\n').contains(text);
    }

    std::optional<TcpRelay> relay_;
    std::optional<backend::ServerAddress> annasWay_;
};

TEST_F(DroppedPacketsTest, TheBarShowsTheSendComesBackAndAMessageSentMeanwhileArrivesOnceForwarded) {
    openChat();
    ASSERT_TRUE(spinUntil([this] { return chat_->state().isPeerBlocked().has_value(); }));
    auto *bar = root_->findChild<CloudUnreachableBar *>();
    ASSERT_NE(bar, nullptr);
    relay_->setForwarding(false);

    startSending(kSent);
    ASSERT_TRUE(spinUntil([this] { return givenBack(kSent); }, 30000));
    EXPECT_TRUE(isSendFailureBar(messageBarText())) << messageBarText().toStdString();
    ASSERT_TRUE(spinUntil([bar] { return !bar->visibleText().isEmpty(); }, 30000));
    EXPECT_EQ(bar->visibleText(), "Cannot reach the server. Trying again…");

    backend::DocumentStore annas(*annasWay_);
    annas.add(backend::CollectionPath::parse("Messages/me/anna"), {{kUserId, "anna"},
                                                                   {kMessageType, "text"},
                                                                   {kMessageText, "Here, on the train"},
                                                                   {kMessageImgLink, ""},
                                                                   {kTimestamp, backend::ServerTimestamp{}}});
    relay_->setForwarding(true);
    EXPECT_TRUE(spinUntil([this] { return shownTexts().contains("Here, on the train"); }, 30000));
    EXPECT_TRUE(spinUntil([bar] { return bar->visibleText().isEmpty(); }, 30000));
}

} // namespace
} // namespace vemora::testing
