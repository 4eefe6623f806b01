// The home shell as a member uses it among 1,000,000 generated members: a tap on each entry of the bar
// to the first painted frame of that tab with its content (no loading page left, the cards of the grid
// in view shown), and a start of the program, measured from outside its process, on a device that keeps
// the member's PIN session, to the first frame that paints the home screen.

#include "app/datas/user_keys.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/platform/shared_preferences.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/home_screen.h"
#include "app/screens/home_screen_state.h"
#include "app/screens/home_tab_entry.h"
#include "app/screens/profile_tab/profile_statistics_card.h"
#include "app/toolkit/lazy_list.h"
#include "app/widgets/no_data.h"
#include "app/widgets/processing.h"
#include "bench/support/first_frame.h"
#include "bench/support/screen_bench_main.h"
#include "bench/support/screen_window.h"
#include "bench/support/signed_in_member.h"
#include "bench/support/timed_reads.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using vemora::testing::blockingWait;
using vemora::testing::spinUntil;

namespace {

constexpr int kMembers = 1'000'000;
// The digest of a PIN, as the PIN screens store it; the start never asks for it.
constexpr char kStoredPin[] = "bench-pin-digest";

QString deviceFolder() {
    return vemora::bench::generatedDataFolder() + QStringLiteral("/home-device");
}

template <typename Part> bool showsA(const QWidget &tab) {
    for (const Part *part : tab.findChildren<Part *>())
        if (part->isVisible())
            return true;
    return false;
}

// Whether the selected tab shows its content: its list, grid, empty page or statistics in view, no
// loading page, and every member cell in view with its card.
bool contentShown(const QWidget &tab) {
    if (showsA<Processing>(tab))
        return false;
    for (const MemberCell *cell : tab.findChildren<MemberCell *>())
        if (cell->isVisible() && !cell->card())
            return false;
    return showsA<NoData>(tab) || showsA<vemora::toolkit::LazyList>(tab) || showsA<MemberCell>(tab) ||
           showsA<ProfileStatisticsCard>(tab);
}

HomeTabEntry *entryAt(const HomeScreen &home, int index) {
    return home.findChildren<HomeTabEntry *>().at(index);
}

// A tap on the entry at `index`, then events until the tab's content shows (for up to `limitMs`), then
// the frame; whether it showed.
bool showTab(vemora::bench::ScreenWindow &window, HomeScreen &home, int index, int limitMs) {
    entryAt(home, index)->click();
    const bool shown = spinUntil(
        [&] {
            return home.currentTab() && home.state().selectedTab() == index &&
                   contentShown(*home.currentTab());
        },
        limitMs);
    window.root.repaint();
    return shown;
}

void selectTab(vemora::bench::ScreenWindow &window, HomeScreen &home, int index) {
    if (!showTab(window, home, index, vemora::bench::kIndexBuildMs))
        throw std::runtime_error("the tab showed no content");
}

// A shell in `window`, once its tab bar shows.
HomeScreen *openShell(vemora::bench::ScreenWindow &window) {
    auto *home = new HomeScreen;
    window.layout->addWidget(home);
    if (!spinUntil([&] { return home->findChildren<HomeTabEntry *>().size() == HomeScreenState::kTabCount; }))
        throw std::runtime_error("the shell showed no tab bar");
    return home;
}

// On a freshly generated set the first visit of each tab builds the indexes of its queries over the
// million members, side by side with the other tabs' and the badges'; a query that waits for another's
// build past the database's patience fails ("database is locked") and leaves its tab without content.
// Shells are opened and every tab visited until one shell shows them all, so that the benches find the
// indexes built.
void buildShellIndexes() {
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        vemora::bench::ScreenWindow window;
        HomeScreen *home = openShell(window);
        bool allShown = true;
        for (int tab = 0; tab < HomeScreenState::kTabCount; ++tab)
            allShown = showTab(window, *home, tab, vemora::bench::kIndexBuildMs) && allShown;
        delete home;
        QCoreApplication::processEvents();
        if (allShown)
            return;
    }
    throw std::runtime_error("the shell's tabs never all showed their content");
}

// The services, and on the first call the indexes of the shell's queries.
void services() {
    static bool indexesBuilt = false;
    vemora::bench::openSignedInServices(kMembers, BACKEND_BENCH, deviceFolder());
    if (!indexesBuilt) {
        buildShellIndexes();
        indexesBuilt = true;
    }
}

void BM_SelectTabToPaintedContent(benchmark::State &state) {
    services();
    vemora::bench::ScreenWindow window;
    HomeScreen *home = openShell(window);
    const int tab = int(state.range(0));
    // Another tab is shown before each tap, so that every tap builds the tab anew.
    const int before = (tab + 1) % HomeScreenState::kTabCount;
    vemora::bench::timeReads(state, [&] {
        selectTab(window, *home, before);
        QElapsedTimer clock;
        clock.start();
        selectTab(window, *home, tab);
        return double(clock.nsecsElapsed()) / 1e6;
    });
    state.SetLabel(entryAt(*home, tab)->accessibleName().toStdString());
    delete home;
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SelectTabToPaintedContent)
    ->DenseRange(0, HomeScreenState::kTabCount - 1)
    ->Apply(vemora::bench::countedAsReads);

// The member's stored document holds a PIN and a chosen location setting, and the device keeps the
// member's phone and PIN session, as after an earlier visit on which the PIN was typed.
void keepPinSession() {
    const User &member = UserModel::instance().user();
    QVariantMap settings = member.userSettings.value_or(QVariantMap{});
    settings.insert(UserKeys::kHideLocation, true);
    const DocumentReference stored =
        DocumentDatabase::instance().doc(QStringLiteral("Users/") + member.userId);
    blockingWait(stored.update({{UserKeys::kPin, kStoredPin}, {"user_settings", settings}}));
    const QString phone = blockingWait(stored.get()).data().value(UserKeys::kPhoneNumber).toString();
    // The start finds the member by this phone; on a freshly generated set the first such look-up builds
    // its index over the million members, past the splash's patience, so it is built here first.
    blockingWait(DocumentDatabase::instance()
                     .collection(UserKeys::kCollection)
                     .where(UserKeys::kPhoneNumber, phone)
                     .get(),
                 vemora::bench::kIndexBuildMs);
    SharedPreferences *preferences = blockingWait(SharedPreferences::getInstance());
    blockingWait(preferences->setString(UserModel::kUserLoginKey, phone));
    blockingWait(PinSessionHelper::markSessionActive(member.userId));
}

void BM_StartWithPinSessionToPaintedHome(benchmark::State &state) {
    services();
    keepPinSession();
    vemora::bench::timeStartsToFirstFrame(state, QStringLiteral(VEMORA_PROGRAM),
                                          vemora::bench::generatedMembersCloudFolder(kMembers, BACKEND_BENCH),
                                          deviceFolder(), QStringLiteral("HomeScreen"));
}
BENCHMARK(BM_StartWithPinSessionToPaintedHome)->Apply(vemora::bench::countedAsStarts);

} // namespace

int main(int argc, char **argv) {
    return vemora::bench::runScreenBenchmarks(argc, argv, VEMORA_TEST_BUNDLE_DIR);
}
