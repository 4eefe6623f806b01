/*
 * Tests the country chat API against the local cloud folder with a manual clock. It covers room
 * creation, message validation, the rate and mute rules, paging and reports. Sends go through
 * sendError, which turns a thrown error into its text so cases compare exact messages. Stored
 * messages get times relative to the fixture clock's start, and cases that share the fixture each
 * use a room of their own so that their messages never meet.
 */
#include "app/api/country_chat_api.h"

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "tests/api_chat/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/toolkit/manual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using vemora::testing::ApiChatTest;
using vemora::testing::blockingWait;
using vemora::testing::ManualClock;
using vemora::testing::spinUntil;
using namespace std::chrono_literals;

// The texts sendMessage throws, compared whole, prefix included.
constexpr char kRateLimited[] = "RATE_LIMITED: You are sending messages too fast. Please wait a moment.";
constexpr char kMuted[] = "MUTED: You are muted in this chat room.";
constexpr char kEmpty[] = "VALIDATION: Message cannot be empty";
constexpr char kTooLong[] = "VALIDATION: Message exceeds 500 character limit";

QString messagesOf(const QString &room) {
    return "CountryChatMessages/" + room + "/messages";
}

// Splits milliseconds into seconds and nanoseconds: 1500 becomes 1 s and 500000000 ns.
QVariant at(qint64 msSinceEpoch) {
    return QVariant::fromValue(
        Timestamp{msSinceEpoch / 1000, static_cast<qint32>(msSinceEpoch % 1000) * 1000000});
}

class CountryChatApiTest : public ApiChatTest {
protected:
    // The clock's start, in milliseconds since the epoch; stored times are given relative to it.
    qint64 start() const { return start_; }

    // Gives the error text of the send, or nothing when the message was stored.
    std::optional<QString> sendError(const QString &room, const QString &text, const QString &sender = "me") {
        try {
            blockingWait(
                api_.sendMessage(room, text, sender, "Mia Chan", "https://pictures.example/mia.jpg"));
            return std::nullopt;
        } catch (const std::exception &error) {
            // Any std::exception is caught, and its what() text is read as UTF-8 for the
            // comparison.
            return QString::fromUtf8(error.what());
        }
    }

    // A room message by `sender`, stored `offsetMs` after the clock's start (none: no time known yet).
    void putMessage(const QString &room, const QString &sender, std::optional<qint64> offsetMs,
                    const QString &id = {}) {
        // A null created_at stands for a message whose time the server has not given yet.
        const QVariant createdAt = offsetMs ? at(start_ + *offsetMs) : QVariant::fromValue(nullptr);
        const QVariantMap message{{"room_id", room},
                                  {"sender_user_id", sender},
                                  {"message_text", "earlier"},
                                  {"status", "active"},
                                  {"created_at", createdAt}};
        // Without an id the database generates one; fixed ids let the paging test name messages in
        // time order.
        if (id.isEmpty())
            blockingWait(DocumentDatabase::instance().collection(messagesOf(room)).add(message));
        else
            put(messagesOf(room) + "/" + id, message);
    }

    // Declared in this order so that clock_ exists before start_ reads it and before api_ is built
    // on it.
    ManualClock clock_;
    const qint64 start_ = clock_.now().toMSecsSinceEpoch();
    CountryChatApi api_{clock_};
};

TEST_F(CountryChatApiTest, AMissingRoomIsCreatedAndAnExistingOneIsReturnedUnchanged) {
    const DocumentSnapshot created = blockingWait(api_.getUserCountryRoom("TH", "Thailand"));
    QVariantMap data = created.data();
    EXPECT_EQ(created.path(), "CountryChatRooms/TH");
    // The times are checked only for their type, then taken out so that the remaining fields
    // compare exactly.
    EXPECT_EQ(data.take("created_at").metaType(), QMetaType::fromType<Timestamp>());
    EXPECT_EQ(data.take("updated_at").metaType(), QMetaType::fromType<Timestamp>());
    EXPECT_EQ(data, (QVariantMap{{"room_id", "TH"},
                                 {"country_code", "TH"},
                                 {"country_name", "Thailand"},
                                 {"room_name", "Vemora Thailand"},
                                 {"is_active", true}}));
    EXPECT_EQ(log_.count("getUserCountryRoom() -> created new room: Vemora Thailand (TH)"), 1);

    // The room keeps the name it was created with; opening it again writes nothing.
    put("CountryChatRooms/GL", {{"room_id", "GL"}, {"room_name", "Vemora Laos"}});
    // From here every write fails, so the second call succeeding shows it only reads.
    refuseDatabaseCalls([](const QString &method, const QString &) { return method != "get"; });
    EXPECT_EQ(blockingWait(api_.getUserCountryRoom("GL", "Global")).data().value("room_name"), "Vemora Laos");
}

TEST_F(CountryChatApiTest, AStoredMessageHoldsTheTrimmedTextAndTheSender) {
    // The leading spaces, the trailing narrow no-break space and the newline are all trimmed.
    ASSERT_EQ(sendError("TH", "  Hello room \u202F\n"), std::nullopt);
    const QList<DocumentSnapshot> messages = documents(messagesOf("TH"));
    ASSERT_EQ(messages.size(), 1);
    // The database generated the id: 20 characters.
    EXPECT_EQ(messages.first().id().size(), 20);
    QVariantMap data = messages.first().data();
    EXPECT_EQ(data.take("created_at").metaType(), QMetaType::fromType<Timestamp>());
    EXPECT_EQ(data, (QVariantMap{{"room_id", "TH"},
                                 {"sender_user_id", "me"},
                                 {"sender_name", "Mia Chan"},
                                 {"sender_photo_link", "https://pictures.example/mia.jpg"},
                                 {"message_text", "Hello room"},
                                 {"status", "active"}}));
    EXPECT_EQ(log_.count("sendMessage() -> message sent by me in room TH"), 1);
}

TEST_F(CountryChatApiTest, TextRulesCountUtf16UnitsAfterTrimming) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct Case {
        const char *name;
        QString text;
        std::optional<QString> error;
        QString stored;
    };
    // The em space after the 500 x's is trimmed before counting. 250 emoji are 500 UTF-16 units
    // and pass, while one more unit makes 501 and fails.
    const QList<Case> cases{
        {"spaces only", "     ", kEmpty, {}},
        {"every kind of surrounding space",
         QString::fromUtf8("\t\n\v\f\r \u0085\u00A0\u1680\u2000\u200A\u2028\u2029"
                           "\u202F\u205F\u3000\uFEFF"),
         kEmpty,
         {}},
        {"500 after trimming", "  " + QString(500, 'x') + "\u2003", std::nullopt, QString(500, 'x')},
        {"501", QString(501, 'x'), kTooLong, {}},
        {"250 emoji", emoji.repeated(250), std::nullopt, emoji.repeated(250)},
        {"250 emoji and one more unit", emoji.repeated(250) + "x", kTooLong, {}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString room = QStringLiteral("R%1").arg(i);
        EXPECT_EQ(sendError(room, c.text), c.error);
        // Each case stores into its own room R<i>, so stores from earlier cases never count here.
        const QList<DocumentSnapshot> stored = documents(messagesOf(room));
        ASSERT_EQ(stored.size(), c.error ? 0 : 1);
        if (!c.error) {
            EXPECT_EQ(stored.first().data().value("message_text").toString(), c.stored);
        }
    }
}

TEST_F(CountryChatApiTest, TextRulesAreCheckedBeforeAnyRead) {
    // Every database call fails, yet both sends give the validation error, so the text is checked
    // before anything is read.
    refuseDatabaseCalls([](const QString &, const QString &) { return true; });
    EXPECT_EQ(sendError("TH", "   "), kEmpty);
    EXPECT_EQ(sendError("TH", QString(501, 'x')), kTooLong);
}

TEST_F(CountryChatApiTest, TheRateRuleLooksAtTheSendersNewestOfTheTenNewest) {
    struct Case {
        const char *name;
        std::optional<qint64> previousAt; // the sender's previous message, after the clock's start
        int laterByOthers;                // messages by others after it
        std::chrono::milliseconds wait;   // from the clock's start to the send
        bool limited;
    };
    // The sender's previous message limits for 3000 ms: at 2900 ms it still limits, at 3000 ms it
    // no longer does. One 500 ms ahead counts as recent, while one a hundred years ahead does not.
    // After ten later messages by others it falls outside the ten newest and is ignored; after
    // nine it is the tenth and still counts. A message without a time never limits.
    const QList<Case> cases{
        {"2.9 seconds ago", 0, 0, 2900ms, true},
        {"3.0 seconds ago", 0, 0, 3000ms, false},
        {"ahead of this clock", 500, 0, 0ms, true},
        {"a hundred years ahead", 100LL * 365 * 24 * 3600 * 1000, 0, 0ms, false},
        {"recent, but older than the ten newest", 0, 10, 100ms, false},
        {"recent, among the ten newest", 0, 9, 100ms, true},
        {"time not yet known", std::nullopt, 0, 0ms, false},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString room = QStringLiteral("R%1").arg(i);
        // A clock and an API per case, so one case's advance does not carry into the next.
        ManualClock clock;
        CountryChatApi api(clock);
        putMessage(room, "me", c.previousAt);
        for (int n = 1; n <= c.laterByOthers; ++n)
            putMessage(room, "anna", n);
        clock.advance(c.wait);

        EXPECT_EQ(blockingWait(api.isRateLimited("me", room)), c.limited);
    }
    // The 3-second pause in sendMessage itself.
    putMessage("TH", "me", 0);
    clock_.advance(2999ms);
    EXPECT_EQ(sendError("TH", "again"), kRateLimited);
    clock_.advance(1ms);
    EXPECT_EQ(sendError("TH", "again"), std::nullopt);
}

TEST_F(CountryChatApiTest, AMuteLastsUntilItsEndOrForEver) {
    struct Case {
        const char *name;
        std::optional<QVariant> mutedUntil; // none: no mute document
        bool muted;
    };
    // A null end mutes for ever. An end 1 s before the clock's start has passed, and one 60 s
    // after it has not.
    const QList<Case> cases{
        {"no mute", std::nullopt, false},
        {"without end", QVariant::fromValue(nullptr), true},
        {"ended", at(start() - 1000), false},
        {"until later", at(start() + 60000), true},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString room = QStringLiteral("R%1").arg(i);
        if (c.mutedUntil)
            put("CountryChatMutes/me_" + room, {{"muted_until", *c.mutedUntil}});
        EXPECT_EQ(blockingWait(api_.isUserMuted("me", room)), c.muted);
        EXPECT_EQ(sendError(room, "Hi"), c.muted ? std::optional<QString>(kMuted) : std::nullopt);
        EXPECT_FALSE(blockingWait(api_.isUserMuted("anna", room))) << "a mute is per member";
    }
}

TEST_F(CountryChatApiTest, TheRateRuleComesBeforeTheMute) {
    // The member is both muted and within the rate pause; the rate error is the one given.
    put("CountryChatMutes/me_TH", {{"muted_until", QVariant::fromValue(nullptr)}});
    putMessage("TH", "me", 0);
    clock_.advance(1000ms);
    EXPECT_EQ(sendError("TH", "Hi"), kRateLimited);
}

TEST_F(CountryChatApiTest, DocumentsOfAnotherShapeHoldNoSendBack) {
    struct Case {
        const char *name;
        QString path;
        QVariantMap document;
    };
    // The send succeeds despite each of these documents. A message of another sender in R0 never
    // matters, and one of mine with a text time cannot limit. A mute with no muted_until, unlike a
    // null one that mutes for ever, does not mute, and neither does one whose end is text.
    const QList<Case> cases{
        {"a room message without its sender", messagesOf("R0") + "/m", {{"created_at", at(start())}}},
        {"a message of mine whose time is a text",
         messagesOf("R1") + "/m",
         {{"sender_user_id", "me"}, {"created_at", "now"}}},
        {"a mute without its end", "CountryChatMutes/me_R2", {{"reason", "spam"}}},
        {"a mute whose end is a text", "CountryChatMutes/me_R3", {{"muted_until", "tomorrow"}}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        put(c.path, c.document);
        EXPECT_EQ(sendError(QStringLiteral("R%1").arg(i), "Hi"), std::nullopt);
    }
}

TEST_F(CountryChatApiTest, TheLiveViewHoldsTheNewestFiftyAndOlderPagesHoldThirty) {
    // Eighty-five messages m00 to m84, one second apart; the zero-padded ids keep their names in
    // time order.
    for (int i = 0; i < 85; ++i)
        putMessage("TH", "anna", i * 1000, QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')));
    QList<DocumentSnapshot> live;
    const engine::EventSubscription stream = api_.getMessages("TH").snapshots(
        [&](const QList<DocumentSnapshot> &results) { live = results; },
        [](const engine::PlatformException &error) { ADD_FAILURE() << error.what(); });
    ASSERT_TRUE(spinUntil([&] { return !live.isEmpty(); }));
    // The live view holds the newest 50, newest first: m84 down to m35.
    ASSERT_EQ(live.size(), 50);
    EXPECT_EQ(live.first().id(), "m84");
    EXPECT_EQ(live.last().id(), "m35");

    // Pages continue after the given message: m34 to m05, then the last 5 (m04 to m00), then
    // nothing after m00.
    const QList<DocumentSnapshot> older = blockingWait(api_.getOlderMessages("TH", live.last()));
    ASSERT_EQ(older.size(), 30);
    EXPECT_EQ(older.first().id(), "m34");
    EXPECT_EQ(older.last().id(), "m05");
    EXPECT_EQ(blockingWait(api_.getOlderMessages("TH", older.last())).size(), 5);
    EXPECT_TRUE(blockingWait(api_.getOlderMessages("TH", document(messagesOf("TH") + "/m00"))).isEmpty());
}

TEST_F(CountryChatApiTest, AReportNamesTheRoomAndTheMessage) {
    struct Case {
        std::optional<QString> messageId;
    };
    // One report with a message id and one without. Earlier reports are removed first, so each
    // round finds exactly one.
    for (const Case &c : {Case{"msg-1"}, Case{std::nullopt}}) {
        SCOPED_TRACE(c.messageId.value_or("no message id").toStdString());
        for (const DocumentSnapshot &earlier : documents("CountryChatReports"))
            blockingWait(earlier.reference().remove());
        blockingWait(api_.reportMessage("TH", "anna", "me", c.messageId));

        const QList<DocumentSnapshot> reports = documents("CountryChatReports");
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports.first().id().size(), 20);
        QVariantMap data = reports.first().data();
        EXPECT_EQ(data.take("created_at").metaType(), QMetaType::fromType<Timestamp>());
        QVariantMap expected{{"room_id", "TH"},
                             {"reporter_user_id", "me"},
                             {"reported_user_id", "anna"},
                             {"reason", "inappropriate"},
                             {"notes", "Reported from country chat"},
                             {"report_status", "pending"}};
        // message_id is stored only when one is given.
        if (c.messageId)
            expected.insert("message_id", *c.messageId);
        EXPECT_EQ(data, expected);
    }
    // Two rounds, one log line each.
    EXPECT_EQ(log_.count("reportMessage() -> report filed by me against anna"), 2);
}

} // namespace
