/*
 * Tests what the conversations tab shows: the empty view, the announcement row at index 0, entries
 * ordered newest first, and entry widgets kept when a row moves to the top. It also checks the
 * texts each entry shows and the tint of unread entries. Timestamps are set relative to now
 * through secondsAgo, so the relative time labels are predictable.
 */
#include "app/platform/field_value.h"
#include "app/screens/announcements/announcement_conversation_tile.h"
#include "app/widgets/build_title.h"
#include "tests/conversations/conversations_fixture.h"
#include "tests/support/table_cases.h"

#include <QDateTime>
#include <QLayout>
#include <QPointer>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Current epoch seconds minus `seconds`, with 0 in the second field. For example, secondsAgo(60)
// is one minute ago.
QVariant secondsAgo(qint64 seconds) {
    return QVariant::fromValue(Timestamp{QDateTime::currentSecsSinceEpoch() - seconds, 0});
}

TEST_F(ConversationsTest, WithoutConversationsOnlyTheEmptyViewShowsWithoutTheAnnouncementRow) {
    openTab();
    ASSERT_TRUE(spinUntil([this] { return visibleTexts(tab_).contains("No conversations yet"); }));
    // With no rows, the list itself stays hidden and only the empty view shows.
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(tab_->findChild<AnnouncementConversationTile *>(), nullptr);
    EXPECT_EQ(visibleTexts(tab_), (QStringList{"Conversations", "No conversations yet"}));
}

TEST_F(ConversationsTest, OneConversationMakesTwoEntriesTheAnnouncementRowFirst) {
    putRow("anna");
    openTab();
    ASSERT_TRUE(listShows(2));
    EXPECT_NE(
        qobject_cast<AnnouncementConversationTile *>(entry(0)->findChild<AnnouncementConversationTile *>()),
        nullptr);
    EXPECT_TRUE(entryTexts(0).contains("Announcements"));
    EXPECT_TRUE(entryTexts(0).contains("Official news and updates"));
    // The "New" badge appears because putRow stores message_read as false by default.
    EXPECT_EQ(entryTexts(1), (QStringList{"Anna", "Hi", "just now", "New"}));
}

TEST_F(ConversationsTest, EntriesFollowTheNewestMessageFirstAndTheListFollowsNewRows) {
    putRow("anna", {{"timestamp", secondsAgo(3 * 3600)}});
    putRow("ben", {{"timestamp", secondsAgo(60)}});
    openTab();
    ASSERT_TRUE(listShows(3));
    EXPECT_EQ(entryTexts(1).first(), "Ben");
    EXPECT_EQ(entryTexts(2).first(), "Anna");

    // Rewriting anna's row without a timestamp stores the default server timestamp, which is newer
    // than ben's. That moves anna to the top.
    putRow("anna", {{"last_message", "Are you there?"}});
    ASSERT_TRUE(spinUntil([this] { return entry(1) && entryTexts(1).contains("Are you there?"); }));
    EXPECT_EQ(entryTexts(1).first(), "Anna");
    EXPECT_EQ(entryTexts(2).first(), "Ben");
}

TEST_F(ConversationsTest, ARowThatMovesToTheTopKeepsTheEntriesItPassesAndOnlyTheLastHasNoDivider) {
    putRow("anna", {{"timestamp", secondsAgo(60)}});
    putRow("ben", {{"timestamp", secondsAgo(120)}});
    putRow("carl", {{"timestamp", secondsAgo(180)}});
    openTab();
    ASSERT_TRUE(listShows(4));
    // QPointer follows anna's entry widget, so a later comparison shows whether the same widget is
    // still in use.
    const QPointer<QWidget> anna = entry(1);
    // The divider is measured as the entry layout's bottom margin. It is 0 on the last entry only.
    const auto divider = [this](int index) { return entry(index)->layout()->contentsMargins().bottom(); };
    EXPECT_EQ(divider(3), 0);

    putRow("carl", {{"last_message", "Still there?"}});
    ASSERT_TRUE(spinUntil([this] { return entry(1) && entryTexts(1).contains("Still there?"); }));
    EXPECT_EQ(entryTexts(1).first(), "Carl");
    // The entry that carl passes on the way up is the same widget as before, now one place lower,
    // rather than a rebuilt one.
    EXPECT_EQ(entry(2), anna.data());
    EXPECT_EQ(entryTexts(3).first(), "Ben");
    EXPECT_GT(divider(1), 0);
    EXPECT_GT(divider(2), 0);
    EXPECT_EQ(divider(3), 0);
}

struct EntryCase {
    const char *name;
    QVariantMap fields;
    QStringList shown;
};

class ConversationEntryTest : public ConversationsTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ConversationEntryTest, ShowsFirstNameLastMessageTimeAndBadge) {
    putRow("anna", GetParam().fields);
    openTab();
    ASSERT_TRUE(listShows(2));
    EXPECT_EQ(entryTexts(1), GetParam().shown);
}

// The expectations include: 2 * 86400 seconds reads "2 days ago", a null timestamp reads "just
// now", and any non-text type shows "Photo". The expected texts for the photo cases contain no
// time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversationEntryTest,
    ::testing::Values(EntryCase{"ThreeWordNameShowsItsFirstWord",
                                {{"user_fullname", "Anna Maria Lee"}, {"timestamp", secondsAgo(2 * 86400)}},
                                {"Anna", "Hi", "2 days ago", "New"}},
                      EntryCase{"NameWithoutBlanksShowsWhole",
                                {{"user_fullname", "Annabelle"}},
                                {"Annabelle", "Hi", "just now", "New"}},
                      EntryCase{"ReadRowHasNoBadge", {{"message_read", true}}, {"Anna", "Hi", "just now"}},
                      EntryCase{"RowWithoutTimestampReadsNow",
                                {{"timestamp", QVariant::fromValue(nullptr)}},
                                {"Anna", "Hi", "just now", "New"}},
                      EntryCase{"ImageRowShowsPhoto",
                                {{"message_type", "image"}, {"last_message", ""}},
                                {"Anna", "Photo", "New"}},
                      EntryCase{
                          "AnyOtherTypeShowsPhoto", {{"message_type", "voice"}}, {"Anna", "Photo", "New"}}),
    vemora::testing::caseName);

TEST_F(ConversationsTest, UnreadEntriesAreTintedAndReadOnesAreNot) {
    putRow("anna", {{"timestamp", secondsAgo(10)}});
    putRow("ben", {{"message_read", true}, {"timestamp", secondsAgo(20)}});
    openTab();
    ASSERT_TRUE(listShows(3));
    // Sampled from one sight of the tab, beside the rows' contents, against the page under the title.
    const QImage sight = tab_->grab().toImage();
    // Reads the pixel 3 px in from a widget's top-left corner, mapped into the single grabbed
    // image of the tab.
    const auto colourAt = [&](QWidget *widget) {
        return sight.pixelColor(widget->mapTo(tab_, QPoint(3, 3)));
    };
    const QColor page = colourAt(tab_->findChild<BuildTitle *>());
    // An entry counts as tinted when its sampled pixel differs from the page colour behind the
    // title.
    const auto tinted = [&](int index) { return colourAt(entry(index)) != page; };
    EXPECT_TRUE(tinted(1));
    EXPECT_FALSE(tinted(2));
}

} // namespace
} // namespace vemora::testing
