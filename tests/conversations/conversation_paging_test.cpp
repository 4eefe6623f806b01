#include "app/platform/field_value.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/conversations/conversation_entry.h"
#include "tests/conversations/conversations_fixture.h"
#include "tests/support/table_cases.h"

#include <QLayout>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// More rows than the live page holds: the newest page, then a page of 30 read on scrolling.
constexpr int kRows = 70;
constexpr int kLivePage = 50;

QString peerOf(int number) {
    return QStringLiteral("peer%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Longer than a page: the tab shows the newest page, the rest as the member scrolls to the end.
class ConversationPagingTest : public ConversationsTest {
protected:
    // `kRows` rows, peer01 the oldest, and `oldest`, when given, older than all of them.
    static void putRows(const QString &oldest = {}) {
        if (!oldest.isEmpty())
            putRow(oldest, {{"timestamp", QVariant::fromValue(Timestamp{1000, 0})}});
        for (int number = 1; number <= kRows; ++number)
            putRow(peerOf(number), {{"timestamp", QVariant::fromValue(Timestamp{2000 + number, 0})}});
    }
    // Waits until the list holds the announcement row and the live page, its top shown.
    bool showsTheLivePage() const {
        return spinUntil(
            [this] { return list()->isVisible() && list()->count() == kLivePage + 1 && entry(1); });
    }
    // Scrolls to the end of the list until it shows `count` entries, the announcement row included.
    bool scrollUntilShown(int count) const {
        return spinUntil([this, count] {
            list()->scrollTo(list()->maximum());
            return list()->count() == count && entry(count - 1) != nullptr;
        });
    }
};

TEST_F(ConversationPagingTest, ShowsTheNewestPageReadsTheNextOnScrollingAndANewConversationComesFirst) {
    putRows();
    openTab();
    ASSERT_TRUE(showsTheLivePage());
    EXPECT_EQ(entryTexts(1).first(), "Peer70");
    EXPECT_TRUE(tab_->state()->hasOlder());

    ASSERT_TRUE(scrollUntilShown(kRows + 1));
    EXPECT_EQ(entryTexts(kRows).first(), "Peer01");
    EXPECT_FALSE(tab_->state()->hasOlder());
    // Only the last entry goes without the divider, also once the next page has joined.
    EXPECT_EQ(entry(kRows)->layout()->contentsMargins().bottom(), 0);
    ASSERT_TRUE(spinUntil([this] {
        list()->scrollTo(list()->position() - 40);
        return entry(kLivePage) != nullptr;
    }));
    EXPECT_GT(entry(kLivePage)->layout()->contentsMargins().bottom(), 0);

    list()->scrollTo(0);
    putRow("anna", {{"last_message", "New here"}});
    ASSERT_TRUE(spinUntil([this] { return list()->count() == kRows + 2 && entry(1) != nullptr; }));
    EXPECT_EQ(entryTexts(1), (QStringList{"Anna", "New here", "just now", "New"}));
    EXPECT_EQ(entryTexts(2).first(), "Peer70");
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

struct OlderTapCase {
    const char *name;
    QString peer;
    // Whether the chat opens; otherwise the member is gone and the row goes with the chat.
    bool opens;
};

class OlderRowTapTest : public ConversationPagingTest, public ::testing::WithParamInterface<OlderTapCase> {};

// No live query follows a row of an older page: what its tap stores shows all the same.
TEST_P(OlderRowTapTest, TappingARowOfAnOlderPageShowsWhatTheTapStored) {
    putChat(GetParam().peer);
    putRows(GetParam().peer);
    openTab();
    ASSERT_TRUE(showsTheLivePage());
    ASSERT_TRUE(scrollUntilShown(kRows + 2));
    ASSERT_TRUE(entryTexts(kRows + 1).contains("New"));
    tap(entry(kRows + 1)->findChild<ConversationEntry *>());

    if (GetParam().opens) {
        ASSERT_NE(waitForTop<ChatScreen>(), nullptr);
        navigator().pop();
        ASSERT_TRUE(spinUntil([this] {
            list()->scrollTo(list()->maximum());
            return entry(kRows + 1) && !entryTexts(kRows + 1).contains("New");
        }));
        EXPECT_EQ(list()->count(), kRows + 2);
        EXPECT_TRUE(entryTexts(kRows).contains("New"));
    } else {
        ASSERT_TRUE(spinUntil([this] { return list()->count() == kRows + 1; }));
        EXPECT_TRUE(spinUntil([] { return navigator().modalsOnTop() == 0; }));
        EXPECT_TRUE(scrollUntilShown(kRows + 1));
        EXPECT_EQ(entryTexts(kRows).first(), "Peer01");
        EXPECT_EQ(entry(kRows)->layout()->contentsMargins().bottom(), 0);
    }
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, OlderRowTapTest,
                         ::testing::Values(OlderTapCase{"PresentMember", "anna", true},
                                           OlderTapCase{"GoneMember", "gone", false}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
