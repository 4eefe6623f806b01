/*
 * Tests Screen, whose build override runs when the screen is first shown and hands its page to
 * setPage. setPage puts the page in a scroll area named screenScroll or, for Body::scrollsItself,
 * straight on the screen. TallScreen builds a body of a chosen minimum height with a
 * bottom-aligned label under a 40-pixel title bar, and fills itself red so its own background can
 * be told apart. The tests check a single build across hide and show, a live scroll bar only for
 * an overflowing body, the red showing through the page, no scroll area for a self-scrolling body,
 * and a page that fits its screen straight after show.
 */
#include "app/toolkit/screen.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using vemora::toolkit::Screen;

// A page as tall as `bodyHeight` over a background of its own, like the sign-in screen's picture.
class TallScreen : public Screen {
public:
    explicit TallScreen(int bodyHeight, Body fit = Body::scrolled)
        : m_bodyHeight(bodyHeight)
        , m_fit(fit) {}

    int builds = 0;

protected:
    // Counts calls so the tests can see when and how often Screen asks for the page.
    void build() override {
        ++builds;
        auto *body = new QWidget;
        body->setMinimumHeight(m_bodyHeight);
        auto *column = new QVBoxLayout(body);
        auto *lastLine = new QLabel(QStringLiteral("last line"));
        lastLine->setObjectName(QStringLiteral("lastLine"));
        // The named label gives the last test a widget inside the page whose position it can
        // measure.
        column->addWidget(lastLine, 0, Qt::AlignBottom);
        auto *bar = new QLabel(QStringLiteral("Title"));
        bar->setFixedHeight(40);
        setPage(body, bar, m_fit);
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }

private:
    int m_bodyHeight;
    Body m_fit;
};

QScrollBar *pageScrollBar(const QWidget &screen) {
    auto *scroll = screen.findChild<QScrollArea *>("screenScroll");
    // Null when the screen holds no scroll area of that name, as for a body that scrolls itself.
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

TEST(ScreenTest, BuildsOnceWhenFirstShownAndAgainNever) {
    TallScreen screen(100);
    EXPECT_EQ(screen.builds, 0);
    screen.resize(360, 480);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Hiding and showing again must not build a second time: the page from the first show is kept.
    screen.hide();
    screen.show();
    EXPECT_EQ(screen.builds, 1);
}

TEST(ScreenTest, APageTallerThanTheScreenScrollsAndOneThatFitsDoesNot) {
    // In a 360 by 480 screen a 900-pixel body overflows and a 200-pixel one fits; the height is
    // streamed into any failure to tell the two rounds apart.
    for (const auto &[bodyHeight, scrolls] : {std::pair{900, true}, std::pair{200, false}}) {
        TallScreen screen(bodyHeight);
        screen.resize(360, 480);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QScrollBar *bar = pageScrollBar(screen);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->isVisible(), scrolls) << bodyHeight;
        // A maximum above 0 means there is distance to scroll, apart from whether the bar is
        // drawn.
        EXPECT_EQ(bar->maximum() > 0, scrolls) << bodyHeight;
    }
}

TEST(ScreenTest, TheScreensOwnBackgroundShowsThroughItsPage) {
    TallScreen screen(200);
    screen.resize(360, 480);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Samples a point in the middle of the screen; red there means nothing in the page paints over
    // the screen's own fill.
    EXPECT_EQ(screen.grab().toImage().pixelColor(180, 300), QColor(Qt::red));
}

TEST(ScreenTest, ABodyThatScrollsItselfFillsTheScreenUnwrapped) {
    TallScreen screen(200, Screen::Body::scrollsItself);
    screen.resize(360, 480);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_FALSE(pageScrollBar(screen));
}

// Pushed over a window already on screen, a screen's page fits it before the event loop turns again, so
// that nothing the screen measures or paints meanwhile sees the page wider than the window.
TEST(ScreenTest, APageFitsItsScreenAsSoonAsTheScreenIsShown) {
    // Each fit gets a fresh window, as each takes its own path through setPage.
    for (const Screen::Body fit : {Screen::Body::scrolled, Screen::Body::scrollsItself}) {
        QWidget window;
        window.resize(360, 480);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *screen = new TallScreen(200, fit);
        screen->setParent(&window);
        screen->setGeometry(window.rect());
        // No event is processed after show, so the checks see the geometry the page has at once.
        screen->show();

        const auto *line = screen->findChild<QLabel *>(QStringLiteral("lastLine"));
        ASSERT_TRUE(line);
        // The label's rectangle in screen coordinates; a left edge at or past 0 and a right edge
        // inside the screen mean the page is no wider than the screen.
        const QRect at(line->mapTo(screen, QPoint()), line->size());
        EXPECT_GE(at.left(), 0) << int(fit);
        EXPECT_LE(at.right(), screen->rect().right()) << int(fit);
    }
}

} // namespace
