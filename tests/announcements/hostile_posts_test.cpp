/*
 * Writes posts of unexpected shapes straight into the stored cloud data and checks that the
 * announcement channel still shows the posts beside them. Each case stores three text posts,
 * rewrites the middle one with SQL on the cloud folder, and opens the channel as a
 * non-administrator under a manual clock. It then compares each listed card's visible texts with
 * what the case expects. The odd post must never show a picture, and no uncaught error or crash
 * reason may appear.
 */
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/network_image_view.h"
#include "tests/announcements/announcements_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <optional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// A post that another program wrote in a shape of its own: `data` is the SQL that stores it over the
// text post "Odd one" of five minutes ago. `shown` is what its card shows, never with a picture; none
// when the channel leaves it out.
struct HostilePost {
    const char *name;
    QString data;
    std::optional<QStringList> shown;
};

class HostilePostTest : public ChannelTest, public ::testing::WithParamInterface<HostilePost> {
protected:
    // The card at `index`, once scrolling down brings it into view: a tall card above may push it out.
    AnnouncementMessageCard *cardInView(int index) const {
        auto *list = screen_->findChild<toolkit::LazyList *>();
        // Each poll that fails scrolls down half a viewport, so a tall card above cannot keep the
        // target out of view.
        spinUntil([&] {
            if (list->builtCell(index) != nullptr && list->builtCell(index)->isVisible())
                return true;
            list->scrollTo(list->position() + list->viewport()->height() / 2);
            return false;
        });
        return qobject_cast<AnnouncementMessageCard *>(list->builtCell(index));
    }
};

TEST_P(HostilePostTest, TheChannelShowsThePostsBesideIt) {
    // The clock stands 30 s after kPostedSeconds. So "newer" at kPostedSeconds reads "just now",
    // "older" 630 s back reads "10 minutes ago", and "odd" 330 s back reads "5 minutes ago".
    ManualClock clock(QDateTime::fromSecsSinceEpoch(kPostedSeconds + 30));
    const RelativeTimesOn times(clock);
    putPost("older", {{"text", "Older"}, {"timestamp", postedAt(kPostedSeconds - 600)}});
    putPost("odd", {{"text", "Odd one"}, {"timestamp", postedAt(kPostedSeconds - 300)}});
    putPost("newer", {{"text", "Newer"}});
    editStoredDocument(cloudDir_.path(), "global_announcements", "odd", GetParam().data);
    openChannel(false);
    ASSERT_NE(card(0), nullptr);

    QStringList listed;
    // Ids in the order the screen keeps, which the cards follow index by index.
    for (const DocumentSnapshot &post : screen_->state()->posts())
        listed.append(post.id());
    const std::optional<QStringList> &shown = GetParam().shown;
    // Only which posts are listed is checked here, not where the odd one falls among them.
    QStringList sorted = listed;
    sorted.sort();
    ASSERT_EQ(sorted, shown ? QStringList({"newer", "odd", "older"}) : QStringList({"newer", "older"}));
    const QMap<QString, QStringList> good{{"newer", {"Newer", "just now"}},
                                          {"older", {"Older", "10 minutes ago"}}};
    for (int index = 0; index < listed.size(); ++index) {
        AnnouncementMessageCard *shownCard = cardInView(index);
        ASSERT_NE(shownCard, nullptr) << listed[index].toStdString();
        const QStringList texts = visibleTexts(shownCard);
        if (listed[index] == "odd") {
            // The failure text is cut to 400 characters, since one case holds five megabytes of
            // text.
            EXPECT_EQ(texts, *shown) << texts.join("|").left(400).toStdString();
            EXPECT_EQ(shownCard->findChild<toolkit::NetworkImageView *>(), nullptr);
        } else {
            EXPECT_EQ(texts, good.value(listed[index]));
        }
    }
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join('\n').toStdString();
    EXPECT_TRUE(crashReasons().isEmpty()) << crashReasons().join('\n').toStdString();
}

// A post whose time cannot be used reads as one the server has not given its time yet.
const QStringList kWithoutTime{"Odd one", "..."};

// A time the card cannot use, or text in place of a time, shows "..."; one a hundred years ahead
// reads "just now". Posts with no time, or nested deeper than the store reads, are left out. A
// missing or non-text text shows only the time, and an image post whose address is not text shows
// its text with no picture. The huge text is cut to MemberText::kPassageBound.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePostTest,
    ::testing::Values(
        HostilePost{"TimeAtTheEndOfTime", storedJson("timestamp", storedTime("9223372036854775807")),
                    kWithoutTime},
        HostilePost{"TimePastTheYear9999", storedJson("timestamp", storedTime("253402300800")), kWithoutTime},
        HostilePost{"TimeAtTheStartOfTime", storedJson("timestamp", storedTime("-9223372036854775808")),
                    kWithoutTime},
        HostilePost{"TimeAHundredYearsAhead", storedJson("timestamp", storedTime("4900000000")),
                    QStringList{"Odd one", "just now"}},
        HostilePost{"TimeIsText", "json_set(data, '$.timestamp', 'yesterday')", kWithoutTime},
        HostilePost{"WithoutItsTime", "json_remove(data, '$.timestamp')", std::nullopt},
        HostilePost{"WithoutItsText", "json_remove(data, '$.text')", QStringList{"5 minutes ago"}},
        HostilePost{"TextIsANumber", "json_set(data, '$.text', 7)", QStringList{"5 minutes ago"}},
        HostilePost{"TypeIsAList", storedJson("type", "[\"image\"]"),
                    QStringList{"Odd one", "5 minutes ago"}},
        HostilePost{"PictureAddressIsANumber", "json_set(data, '$.type', 'image', '$.imageUrl', 7)",
                    QStringList{"Odd one", "5 minutes ago"}},
        HostilePost{"PictureAddressIsAMap",
                    "json_set(data, '$.type', 'image', '$.imageUrl', json('{\"url\":\"file:///x.jpg\"}'))",
                    QStringList{"Odd one", "5 minutes ago"}},
        HostilePost{"TextOfFiveMegabytes", storedLongText("text", kHugeText),
                    QStringList{longTextCutTo(MemberText::kPassageBound), "5 minutes ago"}},
        HostilePost{"NestedDeeperThanTheStoreReads", storedJson("text", nestedLists(70)), std::nullopt}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
