#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/platform/field_value.h"
#include "app/toolkit/lazy_list.h"
#include "tests/chat_screen/chat_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QDateTime>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

constexpr int kStored = 90;
const qint64 kFirstMinute = QDateTime::currentSecsSinceEpoch() - 24 * 3600;

QString idOf(int number) {
    return QStringLiteral("m%1").arg(number, 3, 10, QLatin1Char('0'));
}

DocumentReference messageAt(int number) {
    return DocumentDatabase::instance().doc(QStringLiteral("Messages/me/anna/") + idOf(number));
}

QVariant minute(int at) {
    return QVariant::fromValue(Timestamp{kFirstMinute + 60 * at, 0});
}

// Message `number` from anna, sent at `time`.
void putMessage(int number, const QVariant &time) {
    blockingWait(messageAt(number).set({{"user_id", "anna"},
                                        {"message_type", "text"},
                                        {"message_text", QStringLiteral("Message %1").arg(number)},
                                        {"message_img_link", ""},
                                        {"timestamp", time}}));
}

void setTime(int number, const QVariant &time) {
    blockingWait(messageAt(number).update({{"timestamp", time}}));
}

// The ids of messages `from` down to `to`.
QStringList newest(int from, int to) {
    QStringList ids;
    for (int number = from; number >= to; --number)
        ids.append(idOf(number));
    return ids;
}

QStringList without(QStringList ids, const QString &id) {
    ids.removeAll(id);
    return ids;
}

// The member's state of the chat with anna, without its screen: 90 messages, one a minute, message n at
// minute n.
class ChatPagingTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        for (int number = 1; number <= kStored; ++number)
            putMessage(number, minute(number));
    }
    void open() {
        state_ = new ChatScreenState(User::fromDocument(storedMember("anna")), context_.get());
        state_->openMessages();
        ASSERT_TRUE(spinUntil([this] { return state_->hasResult(); }));
    }
    QStringList rowIds() const {
        QStringList ids;
        for (const DocumentSnapshot &message : state_->messages())
            ids.append(message.id());
        return ids;
    }

    std::unique_ptr<QWidget> context_ = std::make_unique<QWidget>();
    ChatScreenState *state_ = nullptr;
};

void loadOlder(ChatScreenState &state) {
    blockingWait(state._loadOlderMessages());
}

struct JoiningCase {
    const char *name;
    std::function<void(ChatScreenState &)> act;
    QStringList rows; // newest first
    bool hasMore;
};

class ChatJoiningTest : public ChatPagingTest, public ::testing::WithParamInterface<JoiningCase> {};

// The rows are the live page joined with the older pages read, each message once, in the store's order.
TEST_P(ChatJoiningTest, TheRowsAreTheStoresOrderEachMessageOnce) {
    open();
    ASSERT_EQ(rowIds(), newest(90, 41));
    GetParam().act(*state_);
    ASSERT_TRUE(spinUntil([this] { return rowIds() == GetParam().rows; }))
        << rowIds().join(",").toStdString();
    const QStringList rows = rowIds();
    EXPECT_EQ(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
    EXPECT_EQ(state_->hasOlderMessages(), GetParam().hasMore);
}

INSTANTIATE_TEST_SUITE_P(
    Joining, ChatJoiningTest,
    ::testing::Values(
        JoiningCase{"NothingDoneShowsTheNewestPage", [](ChatScreenState &) {}, newest(90, 41), true},
        // The message pushed out of the live page stays, and the older page joins after it once.
        JoiningCase{"ANewArrivalOnAFullPageKeepsThePushedOutOne",
                    [](ChatScreenState &) { putMessage(91, minute(91)); }, newest(91, 41), true},
        JoiningCase{"AnOlderPageAfterANewArrivalJoinsAfterThePushedOutOne",
                    [](ChatScreenState &state) {
                        putMessage(91, minute(91));
                        spinUntil([&] { return state.messages().size() == 51; });
                        loadOlder(state);
                    },
                    newest(91, 11), true},
        JoiningCase{"ADeletionInsideTheLiveSpanRemovesTheRow",
                    [](ChatScreenState &) { blockingWait(messageAt(70).remove()); },
                    without(newest(90, 40), idOf(70)), true},
        // The live page takes back the message that the older page had brought.
        JoiningCase{"ADeletionInsideTheLiveSpanAfterAnOlderPage",
                    [](ChatScreenState &state) {
                        loadOlder(state);
                        blockingWait(messageAt(70).remove());
                    },
                    without(newest(90, 11), idOf(70)), true},
        // Message 30 moves behind the oldest outside the live page's span: it stays shown where it was,
        // and the older page that holds it again does not show it twice.
        JoiningCase{"AnOlderPageOverlappingWhatIsShown",
                    [](ChatScreenState &state) {
                        loadOlder(state);
                        setTime(30, minute(0));
                        loadOlder(state);
                    },
                    newest(90, 1), false},
        JoiningCase{"TheEndIsReachedByAShortPage",
                    [](ChatScreenState &state) {
                        loadOlder(state);
                        loadOlder(state);
                        loadOlder(state);
                    },
                    newest(90, 1), false},
        // The store puts a null time below every time: the message is the oldest.
        JoiningCase{"ANullTimeIsTheOldest",
                    [](ChatScreenState &state) {
                        setTime(5, QVariant());
                        loadOlder(state);
                        loadOlder(state);
                    },
                    without(newest(90, 1), idOf(5)) << idOf(5), false},
        // Equal times go by id, newest first, across the live page's edge too.
        JoiningCase{"EqualTimesAtThePagesEdge",
                    [](ChatScreenState &state) {
                        setTime(42, minute(41));
                        setTime(40, minute(41));
                        loadOlder(state);
                    },
                    newest(90, 11), true},
        JoiningCase{"AnOlderPageAskedBeforeAReopenIsDropped",
                    [](ChatScreenState &state) {
                        QCoro::Task<> stale = state._loadOlderMessages();
                        state.openMessages();
                        blockingWait(std::move(stale));
                        spinUntil([&] { return state.hasResult(); });
                        EXPECT_FALSE(state.isLoadingOlder());
                    },
                    newest(90, 41), true}),
    vemora::testing::caseName);

using ChatPagingScreenTest = ChatTest;

// A chat longer than a page opens at its newest page; scrolled to the top it reads the older pages, and
// what the member was reading stays where it was.
TEST_F(ChatPagingScreenTest, ScrollingToTheTopBringsTheOlderPagesWithoutMovingTheView) {
    for (int number = 1; number <= kStored; ++number)
        putMessage(number, minute(number));
    openChat();
    toolkit::LazyList *list = chat_->messageList();
    ASSERT_TRUE(spinUntil([&] { return shownTexts().contains("Message 90"); }));
    EXPECT_EQ(chat_->state().messages().size(), 50);
    EXPECT_EQ(list->position(), list->maximum());

    for (int pages = 1; pages <= 2; ++pages) {
        const qsizetype before = chat_->state().messages().size();
        list->scrollTo(0);
        QMap<QString, int> placed;
        for (ChatMessage *row : shownRows())
            placed.insert(row->fields().messageText, row->mapTo(list, QPoint()).y());
        ASSERT_TRUE(spinUntil([&] { return chat_->state().messages().size() > before; }));
        QMap<QString, int> placedAfter;
        for (ChatMessage *row : shownRows())
            placedAfter.insert(row->fields().messageText, row->mapTo(list, QPoint()).y());
        EXPECT_EQ(placedAfter, placed) << "page " << pages;
        EXPECT_GT(list->position(), 0);
    }
    EXPECT_EQ(chat_->state().messages().size(), kStored);
    EXPECT_FALSE(chat_->state().hasOlderMessages());
    list->scrollTo(0);
    EXPECT_TRUE(spinUntil([&] { return shownTexts().contains("Message 1"); }));
    EXPECT_EQ(shownTexts().first(), "Message 1");
}

} // namespace
} // namespace vemora::testing
