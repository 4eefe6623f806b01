/*
 * Tests the Navigator route stack inside a CentredArea: pushing and popping screens, handing a
 * popped result back to the pusher, replacing the whole stack, closing routes by handle, modal
 * barriers for dialogs and bottom sheets, keyboard focus and Escape, and lookup by key or from a
 * descendant widget. Screens are small pages named by object name and holding a line edit, so a
 * test can identify the top route and follow focus. Each test starts from a one-route stack
 * holding "home" in an active 800 × 600 window. Deferred deletes are flushed, or the event loop is
 * run briefly, wherever removals or next-turn work must finish before the checks.
 */
#include "app/toolkit/centred_area.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vemora::toolkit;

namespace {

using vemora::testing::PrintTo;

// A screen a member would recognise by its text, with a field that takes the keyboard.
QWidget *screen(const QString &name) {
    // The object name lets top() and findChild identify the page, and "name-field" lets focus
    // checks name its field.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(name));
    auto *field = new QLineEdit;
    field->setObjectName(name + "-field");
    layout->addWidget(field);
    return page;
}

QWidget *dialogContent(const QString &name) {
    auto *content = new QLabel(name);
    content->setObjectName(name);
    // The minimum size gives dialog content a visible box, so its centre and the area around it
    // are different tap targets.
    content->setMinimumSize(200, 100);
    return content;
}

class NavigatorTest : public ::testing::Test {
protected:
    NavigatorTest() {
        // The first route is home, and the navigator registers with key for the look-up test.
        navigator = new Navigator(screen("home"), &key);
        area.setChild(navigator);
        area.resize(800, 600);
        area.show();
        area.activateWindow();
        // The focus checks in later tests only hold in an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }

    // The top route's content, as the member sees it.
    QWidget *top() const { return navigator->top().route()->content(); }
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    GlobalKey<Navigator> key;
    CentredArea area;
    Navigator *navigator;
};

TEST_F(NavigatorTest, PushedScreenGivesItsResultToThePusherWhenPopped) {
    auto pushed = navigator->push(screen("details"));
    // The result is taken before the pop and only resolves once the route is popped.
    auto result = pushed.result();
    EXPECT_EQ(top()->objectName(), "details");
    EXPECT_FALSE(navigator->findChild<QWidget *>("home")->isVisible()); // covered by the new page

    navigator->pop(QVariant(42));

    EXPECT_EQ(vemora::testing::blockingWait(std::move(result)).toInt(), 42);
    EXPECT_EQ(top()->objectName(), "home");
    EXPECT_TRUE(top()->isVisible());
    // A popped route's handle reports inactive.
    EXPECT_FALSE(pushed.isActive());
}

TEST_F(NavigatorTest, TheLastRouteIsNeverPopped) {
    // Popping the only route is ignored, and maybePop reports false for it.
    navigator->pop();
    EXPECT_FALSE(navigator->maybePop());
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(top()->objectName(), "home");
}

TEST_F(NavigatorTest, ReplaceAllWaitsForTheNextTurnAndAnswersEveryRemovedPusher) {
    auto second = navigator->push(screen("second"));
    auto third = navigator->push(screen("third"));
    auto secondResult = second.result();
    // The replacement is only scheduled, and the widget passed names the route it comes from.
    Navigator::replaceAllOnNextTurn(top(), [] { return screen("signed-in"); });

    EXPECT_EQ(top()->objectName(), "third"); // nothing changes during the current event
    // Running the event loop briefly lets the scheduled replacement happen.
    QTest::qWait(1);

    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(top()->objectName(), "signed-in");
    // A removed pusher receives an invalid QVariant, not a value.
    EXPECT_FALSE(vemora::testing::blockingWait(std::move(secondResult)).isValid());
    EXPECT_FALSE(third.isActive());
}

TEST_F(NavigatorTest, ReplaceAllFromAScreenThatClosedFirstDoesNothing) {
    navigator->push(screen("closing"));
    Navigator::replaceAllOnNextTurn(top(), [] { return screen("never"); });
    // The requesting route is gone before the next turn, so the scheduled replacement is dropped.
    navigator->pop();
    settle();
    QTest::qWait(1);
    EXPECT_EQ(top()->objectName(), "home");
}

TEST_F(NavigatorTest, PopToFirstAndReplaceLeavesOnlyTheNewScreen) {
    navigator->push(screen("a"));
    navigator->push(dialogContent("dialog"), RouteOptions::dialog());
    navigator->popToFirstAndReplace(screen("sign-in"));
    settle();

    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(top()->objectName(), "sign-in");
    // After settle, the widgets of the replaced routes, the dialog's among them, no longer exist.
    EXPECT_EQ(navigator->findChild<QWidget *>("home"), nullptr);
    EXPECT_EQ(navigator->findChild<QWidget *>("dialog"), nullptr);
}

TEST_F(NavigatorTest, ClosingARouteThatWasAlreadyDismissedClosesNothingElse) {
    navigator->push(screen("chat"));
    auto dialog = navigator->push(dialogContent("progress"), RouteOptions::dialog(true));
    // The member taps outside the dialog first...
    QTest::mouseClick(dialog.route(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialog.isActive());
    // ...and the flow closes the dialog it opened afterwards.
    navigator->removeRoute(dialog);

    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(top()->objectName(), "chat");
}

TEST_F(NavigatorTest, ARouteBelowTheTopCanBeClosedByItsHandle) {
    auto sheet = navigator->push(dialogContent("sheet"), RouteOptions::bottomSheet());
    navigator->push(dialogContent("confirm"), RouteOptions::dialog());
    // The sheet is removed from under the dialog with the result "closed", leaving home and
    // confirm.
    navigator->removeRoute(sheet, "closed");
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(top()->objectName(), "confirm");
}

struct BarrierCase {
    const char *name;
    RouteOptions options;
    // Whether a tap outside the content closes this kind of modal.
    bool closesOnTapOutside;
};

class BarrierTest : public NavigatorTest, public ::testing::WithParamInterface<BarrierCase> {};

TEST_P(BarrierTest, ATapOutsideAndEscapeCloseOnlyDismissibleModals) {
    const BarrierCase &c = GetParam();
    auto route = navigator->push(dialogContent("modal"), c.options);
    QWidget *content = route.route()->content();
    // A modal route leaves the screen below it visible.
    EXPECT_TRUE(navigator->findChild<QWidget *>("home")->isVisible()); // the screen shows through

    // A tap on the content itself never closes it.
    QTest::mouseClick(route.route(), Qt::LeftButton, {}, content->geometry().center());
    EXPECT_TRUE(route.isActive());

    // (3, 3) is a corner of the route, outside the content.
    QTest::mouseClick(route.route(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(route.isActive(), !c.closesOnTapOutside);

    // Only a modal that stayed open gets here, and Escape must not close it either.
    if (route.isActive()) {
        QTest::keyClick(route.route(), Qt::Key_Escape);
        EXPECT_TRUE(route.isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Modals, BarrierTest,
                         ::testing::Values(BarrierCase{"dismissibleDialog", RouteOptions::dialog(true), true},
                                           BarrierCase{"fixedDialog", RouteOptions::dialog(false), false},
                                           BarrierCase{"sheet", RouteOptions::bottomSheet(), true},
                                           BarrierCase{"transparentSheet", RouteOptions::bottomSheet(true),
                                                       true}),
                         vemora::testing::caseName);

TEST_F(NavigatorTest, ModalsSitWhereTheirKindSays) {
    auto dialog = navigator->push(dialogContent("dialog"), RouteOptions::dialog());
    const QRect dialogBox = dialog.route()->content()->geometry();
    // A dialog is centred in its route, while a sheet sits on the route's bottom edge at kMaxWidth
    // wide.
    EXPECT_EQ(dialogBox.center(), dialog.route()->rect().center());
    navigator->pop();

    auto sheet = navigator->push(dialogContent("sheet"), RouteOptions::bottomSheet());
    const QRect sheetBox = sheet.route()->content()->geometry();
    EXPECT_EQ(sheetBox.bottom(), sheet.route()->rect().bottom());
    EXPECT_EQ(sheetBox.width(), CentredArea::kMaxWidth);
}

TEST_F(NavigatorTest, EscapeGoesBackAndTheKeyboardFollowsTheTopRoute) {
    navigator->push(screen("form"));
    // A pushed screen hands keyboard focus to its field.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "form-field");

    // Escape pops the top screen, and focus returns to home's field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_EQ(top()->objectName(), "home");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "home-field");
}

TEST_F(NavigatorTest, TabStaysInsideTheTopRoute) {
    auto dialog = navigator->push(screen("dialog"), RouteOptions::dialog());
    for (int i = 0; i < 3; ++i) {
        // Three Tabs in a row must each leave focus inside the dialog's route.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialog.route()->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(NavigatorTest, EveryRouteLiesInTheCentredAreaOfAWideWindow) {
    auto dialog = navigator->push(dialogContent("dialog"), RouteOptions::dialog());
    const QRect onWindow(dialog.route()->mapTo(&area, QPoint(0, 0)), dialog.route()->size());
    // The column is 500 wide in an 800 wide window, so it starts at (800 − 500) / 2 = 150.
    EXPECT_EQ(onWindow, QRect(150, 0, 500, 600));
    area.resize(400, 300);
    // In a window narrower than the column the route fills the whole window.
    EXPECT_EQ(dialog.route()->size(), QSize(400, 300));
}

// The window as the member sees it, one pixel at `point`.
QRgb shownAt(QWidget &window, QPoint point) {
    // Each call grabs the whole window again, so every reading reflects what is on screen at that
    // moment.
    return window.grab().toImage().pixel(point);
}

TEST_F(NavigatorTest, AModalBarrierDarkensTheWholeWindowLayerForLayer) {
    // Beside the column, and inside it away from the dialog's content.
    const QPoint side(20, 300);
    const QPoint column(152, 2);
    const QRgb bright = shownAt(area, side);
    EXPECT_EQ(shownAt(area, column), bright);

    navigator->push(dialogContent("first"), RouteOptions::dialog());
    const QRgb once = shownAt(area, side);
    // One barrier must at least halve the grey level and shade the column and the side alike.
    EXPECT_LT(qGray(once), qGray(bright) / 2);
    EXPECT_EQ(shownAt(area, column), once);

    navigator->push(dialogContent("second"), RouteOptions::dialog());
    // A second barrier darkens the window further over the first.
    EXPECT_LT(qGray(shownAt(area, side)), qGray(once));
    EXPECT_EQ(shownAt(area, column), shownAt(area, side));

    navigator->pop();
    navigator->pop();
    // After both pops the window returns to its first brightness.
    EXPECT_EQ(shownAt(area, side), bright);
}

TEST_P(BarrierTest, ATapBesideTheColumnIsATapOnTheBarrier) {
    auto route = navigator->push(dialogContent("modal"), GetParam().options);
    // The click is on the window beside the column, not on the route itself.
    QTest::mouseClick(&area, Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_EQ(route.isActive(), !GetParam().closesOnTapOutside);
    EXPECT_EQ(navigator->depth(), GetParam().closesOnTapOutside ? 1 : 2);
}

TEST_F(NavigatorTest, TheKeyAndTheLookUpFindTheNavigator) {
    EXPECT_EQ(key.currentState(), navigator);
    EXPECT_EQ(&Navigator::of(top()->findChild<QLineEdit *>()), navigator);
    QWidget stray;
    // A widget outside any navigator makes the look-up throw.
    EXPECT_THROW(Navigator::of(&stray), ProviderNotFound);
}

} // namespace
