/*
 * Drives the Messenger bar with a ManualClock so that bar durations can be stepped through to the
 * millisecond. The fixture puts a Messenger in a 500 × 700 area under a GlobalKey. Tests call
 * Messenger's static show and hide functions through that key and then read the shown text,
 * visibility and geometry. A last test checks that showing through a key with no live Messenger
 * does not throw.
 */
#include "app/toolkit/messenger.h"
#include "tests/support/spin_until.h"
#include "tests/toolkit/manual_clock.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

class MessengerTest : public ::testing::Test {
protected:
    MessengerTest() {
        area.resize(500, 700);
        // The Messenger's timers run on the manual clock, so bars change only when a test calls
        // advance.
        messenger = new Messenger(&area, &key, clock);
        area.show();
    }

    // The bar's text is read from the first QLabel under the messenger.
    QLabel *label() const { return messenger->findChild<QLabel *>(); }

    // Members are destroyed in reverse order, so the area, and with it the Messenger, goes before
    // the key and the clock it uses.
    vemora::testing::ManualClock clock;
    GlobalKey<Messenger> key;
    QWidget area;
    Messenger *messenger;
};

TEST_F(MessengerTest, BarsQueueAndEachStaysForItsOwnDuration) {
    Messenger::showMessageBar(key, {.text = "Saved", .duration = 2s});
    Messenger::showMessageBar(key, {.text = "Blocked", .background = Qt::red, .duration = 5s});
    Messenger::showMessageBar(key, {.text = "Too fast"});

    const struct {
        std::chrono::milliseconds after;
        const char *visible;
    } timeline[] = {{0ms, "Saved"},    {1999ms, "Saved"},    {1ms, "Blocked"}, {4999ms, "Blocked"},
                    {1ms, "Too fast"}, {4999ms, "Too fast"}, {1ms, ""}};
    for (const auto &step : timeline) {
        clock.advance(step.after);
        EXPECT_EQ(messenger->visibleText(), step.visible);
        // An empty expected text means no bar is shown at all.
        EXPECT_EQ(messenger->isVisible(), *step.visible != '\0');
    }
}

TEST_F(MessengerTest, TheBarUsesTheCallersColoursAndSizeAlongTheBottom) {
    Messenger::showMessageBar(
        key,
        {.text = "Rate limited", .background = QColor(0xFFFF9800), .textColour = Qt::black, .textSize = 22});
    EXPECT_EQ(messenger->geometry().bottom(), area.rect().bottom());
    EXPECT_EQ(messenger->width(), area.width());
    EXPECT_EQ(label()->font().pixelSize(), 22);

    const QImage shown = messenger->grab().toImage();
    // A pixel just inside the bar's corner shows the caller's background colour.
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(0xFFFF9800));
}

TEST_F(MessengerTest, ABarTakenAwayEarlyLetsTheNextShowForItsWholeDuration) {
    Messenger::showMessageBar(key, {.text = "Refused", .duration = 5s});
    Messenger::showMessageBar(key, {.text = "Next", .duration = 2s});
    clock.advance(1s);
    // Hiding at 1 s shows Next at once, so Next is due to end at 3 s.
    Messenger::hideCurrentMessageBar(key);
    EXPECT_EQ(messenger->visibleText(), "Next");
    // The first bar's own end, four seconds on, ends nothing.
    clock.advance(1999ms);
    EXPECT_EQ(messenger->visibleText(), "Next");
    clock.advance(1ms);
    EXPECT_FALSE(messenger->isVisible());

    // Hiding when nothing is shown leaves the messenger hidden.
    Messenger::hideCurrentMessageBar(key);
    EXPECT_FALSE(messenger->isVisible());
}

TEST_F(MessengerTest, ABarShownAfterTheQueueEmptiedShowsAtOnce) {
    Messenger::showMessageBar(key, {.text = "One", .duration = 1s});
    // The first bar ends exactly at 1 s, so the second finds the queue empty and does not wait.
    clock.advance(1s);
    Messenger::showMessageBar(key, {.text = "Two", .duration = 1s});
    EXPECT_EQ(messenger->visibleText(), "Two");
}

TEST_F(MessengerTest, ABarStandsAboveABarKeptClearWhileThatShows) {
    auto *tabs = new QWidget(&area);
    // The tab strip covers y 640 to 699, so a bar above it must end at 639.
    tabs->setGeometry(0, 640, 500, 60);
    Messenger::keepClear(tabs);
    tabs->hide();
    messenger->raise();
    Messenger::showMessageBar(key, {.text = "Saved"});
    EXPECT_EQ(messenger->geometry().bottom(), area.rect().bottom());

    const struct {
        bool tabsShown;
        int barBottom;
    } steps[] = {{true, 639}, {false, area.rect().bottom()}};
    for (const auto &step : steps) {
        tabs->setVisible(step.tabsShown);
        // The bar's position is polled, because the test waits for it to move rather than
        // expecting the change at once.
        EXPECT_TRUE(vemora::testing::spinUntil([&] {
            return messenger->geometry().bottom() == step.barBottom;
        })) << step.tabsShown;
    }
}

TEST(MessengerWithoutTree, ShowingWithNoMessengerDoesNothing) {
    GlobalKey<Messenger> empty;
    EXPECT_NO_THROW(Messenger::showMessageBar(empty, {.text = "Nobody sees this"}));
    {
        QWidget area;
        // The Messenger registers with the key and leaves it again when this scope ends.
        Messenger gone(&area, &empty);
    }
    EXPECT_EQ(empty.currentState(), nullptr);
    EXPECT_NO_THROW(Messenger::showMessageBar(empty, {.text = "Nor this"}));
}

} // namespace
