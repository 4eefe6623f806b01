/*
 * Tests the toolkit's small controls by driving them as a member would and reading their state or
 * pixels. A table of ages checks the phrases relativeTime gives, and a manual clock checks that
 * refreshEachMinute keeps shown times current only while their owner lives. Simulated mouse and
 * keys exercise the range slider's handles and signals and the page view's turning, and grabbed
 * images check the icon renderer's colour and where the shimmer paints.
 */
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/page_view.h"
#include "app/toolkit/range_slider.h"
#include "app/toolkit/shimmer.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vemora::toolkit;

namespace {

// `secondsAgo` is how long before `now` the time lies; a negative value puts it after, as a server
// clock ahead of this one does.
struct RelativeCase {
    const char *name;
    qint64 secondsAgo;
    const char *phrase;
};

using vemora::testing::PrintTo;

class RelativeTimeTest : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeTimeTest, ReadsAsAnEnglishPhrase) {
    // A fixed `now` keeps the phrases the same on any day the test runs.
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0));
    EXPECT_EQ(relativeTime(now.addSecs(-GetParam().secondsAgo), now), GetParam().phrase);
}

// The cases sit at edges: 59 s is still "just now" and 60 s a minute; whole units count, so 5 min
// 30 s reads as 5 minutes, 95 days as 3 months and 400 days as a year.
INSTANTIATE_TEST_SUITE_P(
    Ages, RelativeTimeTest,
    ::testing::Values(
        RelativeCase{"ServerClockAhead", -600, "just now"}, RelativeCase{"SlightlyAhead", -5, "just now"},
        RelativeCase{"Now", 0, "just now"}, RelativeCase{"UnderAMinute", 59, "just now"},
        RelativeCase{"AMinute", 60, "a minute ago"}, RelativeCase{"Minutes", 5 * 60 + 30, "5 minutes ago"},
        RelativeCase{"AnHour", 3600, "an hour ago"}, RelativeCase{"Hours", 3 * 3600, "3 hours ago"},
        RelativeCase{"ADay", 86400, "a day ago"}, RelativeCase{"Days", 29 * 86400, "29 days ago"},
        RelativeCase{"Months", 95 * 86400, "3 months ago"}, RelativeCase{"AYear", 400 * 86400, "a year ago"},
        RelativeCase{"Years", 800 * 86400, "2 years ago"}),
    vemora::testing::caseName);

TEST(RelativeTimeRefresh, ShownTimesFollowTheClockWhileTheirOwnerLives) {
    vemora::testing::ManualClock clock;
    const vemora::testing::RelativeTimesOn times(clock);
    const QDateTime joined = clock.now().addSecs(-3 * 60);
    const QDateTime posted = clock.now();
    auto profile = std::make_unique<QObject>();
    QObject notification;
    QString joinedText;
    QString postedText;
    // The callback runs at once with the clock's time, so the text is set before any minute
    // passes.
    refreshEachMinute(profile.get(), [&](const QDateTime &now) { joinedText = relativeTime(joined, now); });
    EXPECT_EQ(joinedText, "3 minutes ago");

    clock.advance(std::chrono::minutes(10));
    EXPECT_EQ(joinedText, "13 minutes ago");
    // A callback added later also runs at once: 10 minutes after `posted`.
    refreshEachMinute(&notification, [&](const QDateTime &now) { postedText = relativeTime(posted, now); });
    EXPECT_EQ(postedText, "10 minutes ago");

    // Destroying the owner stops its refresh: `joinedText` stays at 13 minutes while `postedText`
    // follows the clock to 2 h 10 min, read as "2 hours ago".
    profile.reset();
    clock.advance(std::chrono::hours(2));
    EXPECT_EQ(joinedText, "13 minutes ago");
    EXPECT_EQ(postedText, "2 hours ago");
}

class RangeSliderTest : public ::testing::Test {
protected:
    // Bounds 18 and 80; handles set by setRange are clamped into them, as the key test shows with
    // 10 and 200.
    RangeSliderTest()
        : slider(18, 80) {
        slider.resize(320, 28);
        slider.show();
    }
    RangeSlider slider;
};

TEST_F(RangeSliderTest, TheNearestHandleFollowsTheMouseAndTheHandlesNeverCross) {
    QSignalSpy changes(&slider, &RangeSlider::rangeChanged);
    // A press at 20 is nearer the lower handle than the upper at 80, so the drag moves the lower
    // handle to 30.
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.handleCentre(20));
    QTest::mouseMove(&slider, slider.handleCentre(30));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, slider.handleCentre(30));
    EXPECT_EQ(slider.lower(), 30);
    EXPECT_EQ(slider.upper(), 80);

    // The press at 75 takes the upper handle; dragging it down to 20 stops it at the lower
    // handle's 30, and the last signal carries 30 and 30.
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.handleCentre(75));
    QTest::mouseMove(&slider, slider.handleCentre(20));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, slider.handleCentre(20));
    EXPECT_EQ(slider.upper(), 30); // stopped at the lower handle
    EXPECT_EQ(changes.last().at(0).toInt(), 30);
    EXPECT_EQ(changes.last().at(1).toInt(), 30);
}

TEST_F(RangeSliderTest, ArrowKeysMoveTheLastUsedHandleWithinTheBounds) {
    slider.setRange(40, 50);
    // The click at 49 makes the upper handle, the nearer one, the last used, so Right acts on it
    // and cannot pass 50.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, slider.handleCentre(49));
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.upper(), 50);
    // Clamped into the bounds: 10 and 200 become 18 and 80, and Right on the upper handle at 80
    // cannot pass the bound.
    slider.setRange(10, 200);
    EXPECT_EQ(slider.lower(), 18);
    EXPECT_EQ(slider.upper(), 80);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.upper(), 80);
}

TEST_F(RangeSliderTest, AChangeEndsWhenTheHandleIsLetGoOrAKeyHasMovedIt) {
    QSignalSpy ends(&slider, &RangeSlider::rangeChangeEnded);
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.handleCentre(20));
    // Moves alone end nothing; only the release ends the change, with the final range 30 to 80.
    QTest::mouseMove(&slider, slider.handleCentre(25));
    QTest::mouseMove(&slider, slider.handleCentre(30));
    EXPECT_EQ(ends.size(), 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, slider.handleCentre(30));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.last(), (QList<QVariant>{30, 80}));

    // A key press is a whole change: the lower handle, last used, steps one to 31 and ends at
    // once.
    QTest::keyClick(&slider, Qt::Key_Right);
    ASSERT_EQ(ends.size(), 2);
    EXPECT_EQ(ends.last(), (QList<QVariant>{31, 80}));
    slider.setRange(40, 50); // set by the program, not a member's change
    EXPECT_EQ(ends.size(), 2);
}

TEST(PageView, DragsKeysAndDotsTurnThePagesWithinTheirCount) {
    PageView pages;
    for (const char *name : {"one", "two", "three"})
        pages.addPage(new QLabel(name));
    pages.resize(300, 300);
    pages.show();
    QSignalSpy changes(&pages, &PageView::currentChanged);

    // A drag 150 px to the left, half the page width, turns to the next page.
    QTest::mousePress(&pages, Qt::LeftButton, {}, QPoint(250, 100));
    QTest::mouseMove(&pages, QPoint(100, 100));
    QTest::mouseRelease(&pages, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(pages.currentIndex(), 1);

    QTest::mousePress(&pages, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&pages, QPoint(130, 100)); // too short to turn
    QTest::mouseRelease(&pages, Qt::LeftButton, {}, QPoint(130, 100));
    EXPECT_EQ(pages.currentIndex(), 1);

    // From page 1 the first Right goes to page 2 and the second stays, as there are three pages;
    // the count of 2 (the drag and one key) shows no signal when the page does not change.
    QTest::keyClick(&pages, Qt::Key_Right);
    QTest::keyClick(&pages, Qt::Key_Right);
    EXPECT_EQ(pages.currentIndex(), 2);
    EXPECT_EQ(changes.count(), 2);

    // The first dot sits left of the middle of the row at the bottom.
    QTest::mouseClick(&pages, Qt::LeftButton, {}, QPoint(150 - 16, 300 - 12));
    EXPECT_EQ(pages.currentIndex(), 0);
    // Pages that are not current are hidden.
    EXPECT_TRUE(pages.findChildren<QLabel *>()[0]->isVisible());
    EXPECT_FALSE(pages.findChildren<QLabel *>()[2]->isVisible());
}

TEST(SvgIconRenderer, DrawsTheIconsShapeInTheGivenColour) {
    // The source folder holds the assets as a bundle does.
    qputenv("VEMORA_BUNDLE_DIR", VEMORA_SOURCE_DIR);
    // The colour has alpha 153, so only fully covered pixels pass the alpha test above 150,
    // leaving out the partly covered edges; their red and blue must match within 3.
    const QImage icon =
        SvgIconRenderer::pixmap("heart_icon", QSize(23, 23), QColor(40, 132, 223, 153)).toImage();
    ASSERT_EQ(icon.size(), QSize(23, 23));
    int inked = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            if (pixel.alpha() > 150) {
                ++inked;
                EXPECT_NEAR(pixel.red(), 40, 3);
                EXPECT_NEAR(pixel.blue(), 223, 3);
            }
        }
    }
    // More than 40 of the 529 pixels inked and a clear corner: a blank or fully filled square
    // fails.
    EXPECT_GT(inked, 40);
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
}

// Two bars, as a loading card draws them: the second one kept near the bottom.
class Bars : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(QRect(10, 10, 110, 12), Qt::black);
        // Placed from the bottom, so this bar moves when the height changes.
        painter.fillRect(QRect(10, height() - 30, 80, 10), Qt::black);
    }
};

TEST(Shimmer, FillsOnlyTheShapesAndMovesItsBandWhileShown) {
    Shimmer shimmer(new Bars, QColor(220, 220, 220), QColor(40, 132, 223));
    shimmer.resize(200, 60);
    shimmer.show();
    const QImage first = shimmer.grab().toImage();
    const QColor window = shimmer.palette().color(QPalette::Window);
    // At height 60 the second bar spans rows 30 to 39: (150, 50) lies outside both bars, (15, 15)
    // in the first and (85, 35) in the second.
    EXPECT_EQ(first.pixelColor(150, 50), window); // outside the bars
    EXPECT_NE(first.pixelColor(15, 15), window);
    EXPECT_NE(first.pixelColor(85, 35), window);

    // A new size draws the shapes anew, where they now are.
    shimmer.resize(200, 100);
    const QImage taller = shimmer.grab().toImage();
    // At height 100 the second bar moves to rows 70 to 79, so (85, 35) is now window colour and
    // (85, 75) is filled.
    EXPECT_EQ(taller.pixelColor(85, 35), window);
    EXPECT_NE(taller.pixelColor(85, 75), window);
    EXPECT_NE(taller.pixelColor(15, 15), window);

    // The phase moves while shown and stays put across a wait once hidden.
    const qreal start = shimmer.phase();
    QTest::qWait(120);
    EXPECT_NE(shimmer.phase(), start);
    shimmer.hide();
    const qreal stopped = shimmer.phase();
    QTest::qWait(60);
    EXPECT_EQ(shimmer.phase(), stopped);
}

} // namespace
