/*
 * Tests the profile tab of the home shell for the signed-in member: the header card's name, age
 * and place, the statistics card's counters and rows, and the screens that View, Edit and settings
 * open. openTab opens the home, selects the tab and waits until both cards show their contents.
 * holdMeWith and updateMe change the member's document before or during a test. Other tests watch
 * the document database channel for a query, check that counters redraw on return from a list, and
 * count UserModel::changed signals.
 */
#include "app/models/user_model.h"
#include "app/screens/edit_profile/edit_profile_screen.h"
#include "app/screens/edit_profile/profile_photo_button.h"
#include "app/screens/home_screen.h"
#include "app/screens/member_lists/member_list_screens.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile_tab/profile_basic_info_card.h"
#include "app/screens/profile_tab/profile_statistics_card.h"
#include "app/screens/settings/settings_screen.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/home/home_fixture.h"
#include "tests/support/table_cases.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QSignalSpy>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// "me" on the profile tab of the home shell.
class ProfileTabTest : public HomeTest {
protected:
    void openTab() {
        openHome();
        selectTab("Profile");
        // The cards' contents show once the event loop has turned.
        ASSERT_TRUE(spinUntil([this] {
            // More than two visible texts on each card is the sign used that its contents are
            // filled in, not just the card built.
            return header() && statistics() && visibleTexts(header()).size() > 2 &&
                   visibleTexts(statistics()).size() > 2;
        }));
    }
    // Searched anywhere under the home; null until the tab has built the card.
    ProfileBasicInfoCard *header() const { return home_->findChild<ProfileBasicInfoCard *>(); }
    ProfileStatisticsCard *statistics() const { return home_->findChild<ProfileStatisticsCard *>(); }
    QString counter(const char *row) const {
        // The object name is counter_ followed by the row, such as counter_VISITS; an empty string
        // comes back when no such label exists.
        auto *shown = statistics()->findChild<QLabel *>(QString("counter_") + row);
        return shown ? shown->text() : QString();
    }
    // The member as stored and held, with these fields changed.
    static void holdMeWith(const QVariantMap &fields) {
        // Starts from a fresh document for "me" with a phone number, sets a name and gender, then
        // lets the given fields override them; the result is both stored and held.
        QVariantMap me = memberDocument("me", "+66800000000");
        me.insert("user_fullname", "Mia Chan");
        me.insert("user_gender", "Male");
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            me.insert(field.key(), field.value());
        putMember(me);
        holdMember(me);
    }
};

// How the header shows a member's name, age and place.
struct HeaderCase {
    const char *name;
    QString fullname;
    QString locality;
    QString country;
    // The header's expected texts before its View and Edit buttons.
    QStringList shown;
};

class ProfileHeaderTest : public ProfileTabTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ProfileHeaderTest, ShowsTheFirstWordWithTheAgeAndThePlace) {
    const HeaderCase &look = GetParam();
    // Born on the first of January 31 years ago: 31 today, whatever today is.
    holdMeWith({{"user_fullname", look.fullname},
                {"user_locality", look.locality},
                {"user_country", look.country},
                {"user_birth_year", qlonglong(QDate::currentDate().year() - 31)},
                {"user_birth_month", qlonglong(1)},
                {"user_birth_day", qlonglong(1)}});
    openTab();

    // Only the name's first word is kept, so a three-word name shows its first word and the age,
    // and an empty locality still shows its comma alone.
    EXPECT_EQ(visibleTexts(header()), look.shown + QStringList({"View", "Edit"}));
}

INSTANTIATE_TEST_SUITE_P(
    Members, ProfileHeaderTest,
    ::testing::Values(
        HeaderCase{"ThreeWords", "Mia Rose Chan", "Bangkok", "Thailand", {"Mia, 31", "Bangkok,", "Thailand"}},
        HeaderCase{"OneWord", "Mia", "Chiang Mai", "Thailand", {"Mia, 31", "Chiang Mai,", "Thailand"}},
        HeaderCase{"NoLocality", "Mia Chan", "", "Cambodia", {"Mia, 31", ",", "Cambodia"}}),
    vemora::testing::caseName);

TEST_F(ProfileTabTest, TheHeaderStartsAPointsReadAndShowsNothingOfIt) {
    QStringList queried;
    // Records the collection path of every query call, so the test needs only the points query to
    // be sent, whatever the header then shows.
    watchCalls(channels::kDocumentDatabase, [&queried](const engine::MethodCall &call) {
        if (call.method == cloud::method::kQuery)
            queried.append(call.arguments.toMap()
                               .value(cloud::key::kQuery)
                               .toMap()
                               .value(cloud::key::kCollection)
                               .toString());
    });
    openTab();

    EXPECT_TRUE(spinUntil([&] { return queried.contains("Referrals/me/points"); }))
        << queried.join(' ').toStdString();
}

// The counters the statistics card shows for the stored totals.
struct CountersCase {
    const char *name;
    qlonglong visits;
    qlonglong disliked;
    qlonglong blocked;
};

class StatisticsCountersTest : public ProfileTabTest, public ::testing::WithParamInterface<CountersCase> {};

TEST_P(StatisticsCountersTest, ShowsTheTotalsAndNoCounterForLikes) {
    const CountersCase &totals = GetParam();
    holdMeWith({{"user_total_visits", totals.visits},
                {"user_total_disliked", totals.disliked},
                {"user_total_blocked", totals.blocked}});
    openTab();

    // Each counter is the plain decimal number, so 12345 shows as 12345 with no grouping.
    EXPECT_EQ(counter("VISITS"), QString::number(totals.visits));
    EXPECT_EQ(counter("DISLIKED_PROFILES"), QString::number(totals.disliked));
    EXPECT_EQ(counter("BLOCKED_PROFILES"), QString::number(totals.blocked));
    // The card's texts in order: LIKES with no number under it, then each other row's label
    // followed by its total.
    EXPECT_EQ(visibleTexts(statistics()), (QStringList{"LIKES", "VISITS", QString::number(totals.visits),
                                                       "DISLIKED PROFILES", QString::number(totals.disliked),
                                                       "BLOCKED PROFILES", QString::number(totals.blocked)}));
}

INSTANTIATE_TEST_SUITE_P(Totals, StatisticsCountersTest,
                         ::testing::Values(CountersCase{"Zero", 0, 0, 0}, CountersCase{"Some", 5, 2, 1},
                                           CountersCase{"Large", 12345, 99, 100}),
                         vemora::testing::caseName);

// The rows of the statistics card and the lists they open.
struct ListRowCase {
    const char *name;
    const char *label;
    // A predicate for spinUntil that holds when the row's list screen is on top; each topIsA
    // instantiation in the table has this form.
    bool (*opened)();
};

class StatisticsRowTest : public ProfileTabTest, public ::testing::WithParamInterface<ListRowCase> {};

TEST_P(StatisticsRowTest, OpensItsListAndDrawsTheCountersAgainOnReturn) {
    openTab();
    // The start is 0, so the later redraw to 4 can be told apart.
    ASSERT_EQ(counter("VISITS"), "0");
    QAbstractButton *row = pressable(statistics(), GetParam().label);
    ASSERT_TRUE(row);
    tap(row);
    ASSERT_TRUE(spinUntil(GetParam().opened));
    // Kept so the test can check that the list route is gone after the pop.
    const toolkit::RouteHandle list = navigator().top();

    updateMe({{"user_total_visits", qlonglong(4)}, {"user_total_blocked", qlonglong(2)}});
    // The model is awaited first, so what the final check tests is the counters being drawn again
    // on return, not the model's update.
    ASSERT_TRUE(spinUntil([] { return UserModel::instance().user().userTotalVisits == 4; }));
    navigator().pop();
    // The list must really be closed, so the tab is showing again when the counters are checked.
    ASSERT_FALSE(list.isActive());

    EXPECT_TRUE(spinUntil([&] { return counter("VISITS") == "4" && counter("BLOCKED_PROFILES") == "2"; }));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StatisticsRowTest,
    ::testing::Values(ListRowCase{"LIKES", "LIKES", &topIsA<ProfileLikesScreen>},
                      ListRowCase{"VISITS", "VISITS", &topIsA<ProfileVisitsScreen>},
                      ListRowCase{"DISLIKEDPROFILES", "DISLIKED PROFILES", &topIsA<DislikedProfilesScreen>},
                      ListRowCase{"BLOCKEDPROFILES", "BLOCKED PROFILES", &topIsA<BlockedProfilesScreen>}),
    vemora::testing::caseName);

TEST_F(ProfileTabTest, ViewOpensTheOwnProfileWithoutLikeAndDislike) {
    openTab();
    tap(pressable(header(), "View"));

    auto *profile = waitForTop<ProfileScreen>();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(spinUntil([profile] { return profile->findChild<QLabel *>("profileName") != nullptr; }));
    EXPECT_TRUE(profile->findChild<QLabel *>("profileName")->text().startsWith("Mia Chan, "));
    // A fixed wait of 200 gives late-built widgets time to appear before the test checks that they
    // are absent.
    spinUntil([] { return false; }, 200);
    EXPECT_FALSE(profile->findChild<QWidget *>("profileBottomBar"));
    EXPECT_FALSE(profile->findChild<QWidget *>("likeButton"));
    EXPECT_FALSE(profile->findChild<QWidget *>("dislikeButton"));
}

TEST_F(ProfileTabTest, SettingsAndEditOpenTheirScreensOverTheShell) {
    openTab();
    auto *settings = header()->findChild<QAbstractButton *>("profileTabSettings");
    ASSERT_TRUE(settings);
    tap(settings);
    ASSERT_TRUE(waitForTop<SettingsScreen>());
    navigator().pop();
    // The settings screen must be popped back to the shell before Edit is tapped.
    ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));

    tap(pressable(header(), "Edit"));
    EXPECT_TRUE(waitForTop<EditProfileScreen>());
    // Depth 2: the shell with the editing screen over it.
    EXPECT_EQ(navigator().depth(), 2);
}

// The shell, the statistics card and the editing screen all follow the member's document; the screens
// draw on the model's changes, so one change of the document must make one change of the model.
TEST_F(ProfileTabTest, EditingOverTheShellDrawsEachChangeOfTheMemberOnce) {
    openTab();
    tap(pressable(header(), "Edit"));
    auto *editing = waitForTop<EditProfileScreen>();
    ASSERT_TRUE(editing);
    auto *photo = editing->findChild<ProfilePhotoButton *>();
    ASSERT_TRUE(photo);
    // Once a first change shows, the following's first reading is behind it.
    updateMe({{"user_photo_link", "file:///pictures/first.jpg"}});
    ASSERT_TRUE(spinUntil([&] { return photo->photoLink() == "file:///pictures/first.jpg"; }));
    // The spy starts after the first change has shown, so only the second update is counted.
    QSignalSpy changes(&UserModel::instance(), &UserModel::changed);

    updateMe({{"user_photo_link", "file:///pictures/second.jpg"}});
    ASSERT_TRUE(spinUntil([&] { return photo->photoLink() == "file:///pictures/second.jpg"; }));
    // A further wait of 300 gives any second, duplicate change time to arrive before the count.
    spinUntil([] { return false; }, 300);

    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace vemora::testing
