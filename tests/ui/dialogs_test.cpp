/*
 * Tests the dialog helpers, ProgressDialog and scaffold messages on a started app. DialogCase and
 * KeyCase pair a way of opening a dialog on a context with the texts, button and outcome expected.
 * Calls hands each dialog actions that only record their names, so a test reads which ones ran.
 * Dialogs are followed through the RouteHandle their helper returns, checked by isActive and by
 * the navigator's depth over the first screen. ProgressDialog is shown through a task and hidden
 * with hide, also after the member, another route or the deletion of its context has moved things
 * on.
 */
#include "app/dialogs/dialogs.h"
#include "app/dialogs/progress_dialog.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/main.h"
#include "app/widgets/own_route.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"
#include "tests/ui/ui_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using toolkit::RouteHandle;

// What the dialog's actions were asked to do.
struct Calls {
    QStringList ran;
    // Captures this, so the Calls must outlive any dialog holding the returned action; each run
    // appends the name once.
    DialogAction record(const QString &name) {
        return [this, name] { ran.append(name); };
    }
};

struct DialogCase {
    const char *name;
    std::function<RouteHandle(QWidget *context, Calls &calls)> open;
    QStringList texts; // title, message and buttons, as the member reads them
    QString press;     // the button the member presses
    QStringList ran;   // the actions that ran
    bool staysOpen;    // whether the dialog is still there afterwards
};

class DialogTest : public UiTest, public ::testing::WithParamInterface<DialogCase> {
protected:
    // Starts the app in setup so top() is the first screen when each case opens its dialog.
    void SetUp() override {
        UiTest::SetUp();
        startApp();
    }
};

TEST_P(DialogTest, ButtonsShowTheirTextsAndRunOnlyTheirAction) {
    Calls calls;
    const RouteHandle dialog = GetParam().open(top(), calls);
    // The helper's route must be the one on top, its content being what top() returns.
    ASSERT_EQ(top(), dialog.route()->content());
    // Texts in reading order, an icon's label first when an info dialog is given one; an empty
    // positive text, as in confirmWithoutAction, shows as OK.
    EXPECT_EQ(visibleTexts(top()), GetParam().texts);

    QAbstractButton *button = buttonWithText(top(), GetParam().press);
    ASSERT_TRUE(button);
    tap(button);

    EXPECT_EQ(calls.ran, GetParam().ran);
    // By the cases, pressing a button with an action runs it and leaves the dialog open, while a
    // button without one closes it: Retry in errorWithActions stays, the bare OK of
    // errorWithOnlyAMessage closes.
    EXPECT_EQ(dialog.isActive(), GetParam().staysOpen);
    // Open, the dialog sits over the first screen for a depth of 2; closed, only the first screen
    // is left.
    EXPECT_EQ(navigator().depth(), GetParam().staysOpen ? 2 : 1);
}

TEST_P(DialogTest, ATapOutsideClosesTheDialogAndRunsNothing) {
    Calls calls;
    const RouteHandle dialog = GetParam().open(top(), calls);
    // A tap on the barrier outside the dialog dismisses it without touching any action.
    tapBarrier();
    EXPECT_FALSE(dialog.isActive());
    EXPECT_TRUE(calls.ran.isEmpty());
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_P(DialogTest, OnceItsOwnerHasClosedAButtonOnlyClosesTheDialog) {
    QPointer<QWidget> owner = new QWidget;
    // The owner gets a route of its own over the first screen, and the dialog opens from it.
    navigator().push(owner);
    Calls calls;
    const RouteHandle dialog = GetParam().open(owner, calls);
    // Closing the owner's route, then flushing deferred deletions, destroys the owner while the
    // dialog stays on top.
    closeOwnRoute(owner);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(owner.isNull());

    QAbstractButton *button = buttonWithText(top(), GetParam().press);
    ASSERT_TRUE(button);
    tap(button);

    // With the owner gone no recorded action runs, even for cases whose button would otherwise run
    // one.
    EXPECT_TRUE(calls.ran.isEmpty());
    EXPECT_FALSE(dialog.isActive());
    // Depth 1: the owner's route went with closeOwnRoute and the dialog with the tap.
    EXPECT_EQ(navigator().depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DialogTest,
    ::testing::Values(
        DialogCase{"errorWithOnlyAMessage",
                   [](QWidget *c, Calls &) { return errorDialog(c, "The upload failed"); },
                   {"Error", "The upload failed", "OK"},
                   "OK",
                   {},
                   false},
        DialogCase{"errorWithActions",
                   [](QWidget *c, Calls &calls) {
                       // With a negative action the cancel button appears, under the default text
                       // CANCEL, before the positive one.
                       return errorDialog(c, "No connection",
                                          {.negativeAction = calls.record("cancel"),
                                           .positiveAction = calls.record("retry"),
                                           .positiveText = "Retry",
                                           .title = "Offline"});
                   },
                   {"Offline", "No connection", "CANCEL", "Retry"},
                   "Retry",
                   {"retry"},
                   true},
        DialogCase{"confirmWithoutCancel",
                   [](QWidget *c, Calls &calls) {
                       // With no negative action confirmDialog shows no cancel button, only
                       // DELETE, and the title falls back to "Are you sure?".
                       return confirmDialog(c, "Delete this chat?", calls.record("delete"), "DELETE");
                   },
                   {"Are you sure?", "Delete this chat?", "DELETE"},
                   "DELETE",
                   {"delete"},
                   true},
        DialogCase{"confirmWithoutAction",
                   [](QWidget *c, Calls &) { return confirmDialog(c, "Leave?", {}, ""); },
                   {"Are you sure?", "Leave?", "OK"},
                   "OK",
                   {},
                   false},
        DialogCase{"confirmCancelled",
                   [](QWidget *c, Calls &calls) {
                       // Here the title is given, so Block replaces the default, and pressing
                       // CANCEL runs only the negative action.
                       return confirmDialog(c, "Block her?", calls.record("block"), "BLOCK",
                                            {.negativeAction = calls.record("cancel"), .title = "Block"});
                   },
                   {"Block", "Block her?", "CANCEL", "BLOCK"},
                   "CANCEL",
                   {"cancel"},
                   true},
        DialogCase{"successRunsOnOk",
                   [](QWidget *c, Calls &calls) { return successDialog(c, "Saved", calls.record("ok")); },
                   {"Success", "Saved", "OK"},
                   "OK",
                   {"ok"},
                   true},
        DialogCase{"infoWithOwnIconAndTexts",
                   [](QWidget *c, Calls &calls) {
                       // The given icon is shown before the title; with no positive action, GOT IT
                       // closes the dialog and runs nothing, not even the later action.
                       return infoDialog(c, "Shown to matches only",
                                         {.icon = new QLabel("*"),
                                          .negativeAction = calls.record("later"),
                                          .negativeText = "LATER",
                                          .positiveText = "GOT IT"});
                   },
                   {"*", "Information", "Shown to matches only", "LATER", "GOT IT"},
                   "GOT IT",
                   {},
                   false}),
    vemora::testing::caseName);

struct KeyCase {
    const char *name;
    std::function<RouteHandle(QWidget *context, Calls &calls)> open;
    QStringList ran; // the actions that ran
    bool staysOpen;
};

class DialogKeyTest : public UiTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        startApp();
    }
};

// The button that has the keyboard when the dialog opens is pressed by Enter (either key) as by Space.
TEST_P(DialogKeyTest, EnterPressesTheButtonAsSpaceDoes) {
    // Each key opens a fresh dialog, and removeRoute below takes it off before the next.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        Calls calls;
        const RouteHandle dialog = GetParam().open(top(), calls);
        ASSERT_EQ(top(), dialog.route()->content());
        // Waits until keyboard focus is inside the dialog's route, since only then does the key
        // reach one of the dialog's own buttons.
        ASSERT_TRUE(spinUntil([&] {
            const QWidget *focused = QApplication::focusWidget();
            return focused && dialog.route() && dialog.route()->isAncestorOf(focused);
        }));
        // Sends the key to whichever button took focus; by cancelComesFirst that is CANCEL
        // whenever a negative action is given, and the positive button otherwise.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(calls.ran, GetParam().ran) << key;
        EXPECT_EQ(dialog.isActive(), GetParam().staysOpen) << key;
        // Takes the dialog off so the next key starts with only the first screen.
        navigator().removeRoute(dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DialogKeyTest,
    ::testing::Values(
        KeyCase{
            "okAlone", [](QWidget *c, Calls &) { return errorDialog(c, "The upload failed"); }, {}, false},
        KeyCase{"okRunsItsAction",
                [](QWidget *c, Calls &calls) { return successDialog(c, "Saved", calls.record("ok")); },
                {"ok"},
                true},
        KeyCase{"confirmWithoutCancel",
                [](QWidget *c, Calls &calls) {
                    return confirmDialog(c, "Delete this chat?", calls.record("delete"), "DELETE");
                },
                {"delete"},
                true},
        KeyCase{"cancelComesFirst",
                [](QWidget *c, Calls &calls) {
                    return confirmDialog(c, "Block her?", calls.record("block"), "BLOCK",
                                         {.negativeAction = calls.record("cancel")});
                },
                {"cancel"},
                true}),
    vemora::testing::caseName);

class ProgressDialogTest : public UiTest {
protected:
    // Started in setup so top() gives the screen the progress dialog is shown over.
    void SetUp() override {
        UiTest::SetUp();
        startApp();
    }
};

TEST_F(ProgressDialogTest, ShowPutsTheDialogUpAtOnceAndAnswersAfterItsWait) {
    ProgressDialog progress(top(), false);
    // show puts the dialog up before handing back its task; the task is checked as not ready at
    // once and awaited only after the checks.
    QCoro::Task<bool> showing = progress.show("Uploading picture");
    EXPECT_EQ(visibleTexts(top()), QStringList{"Uploading picture"});
    EXPECT_EQ(navigator().depth(), 2);
    EXPECT_FALSE(showing.isReady());
    // Blocks until the task ends; it answers true once the dialog's wait is over.
    EXPECT_TRUE(blockingWait(std::move(showing)));
}

struct DismissCase {
    const char *name;
    bool isDismissible;
    int depthAfter;
};

class ProgressDismissTest : public ProgressDialogTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(ProgressDismissTest, OnlyADismissibleDialogGivesWayToTheMember) {
    ProgressDialog progress(top(), GetParam().isDismissible);
    // Waiting on show first makes sure the dialog is up before the barrier tap.
    blockingWait(progress.show("Saving"));
    tapBarrier();
    EXPECT_EQ(navigator().depth(), GetParam().depthAfter);
    // Escape goes to the top route: the progress dialog if still open, otherwise the first screen,
    // which also stays; the depth must not change either way.
    QTest::keyClick(navigator().top().route(), Qt::Key_Escape);
    EXPECT_EQ(navigator().depth(), GetParam().depthAfter);
}

INSTANTIATE_TEST_SUITE_P(Dismissal, ProgressDismissTest,
                         ::testing::Values(DismissCase{"dismissible", true, 1},
                                           DismissCase{"modal", false, 2}),
                         vemora::testing::caseName);

TEST_F(ProgressDialogTest, HideClosesItsOwnDialogEvenWhenAnotherRouteIsOnTop) {
    ProgressDialog progress(top(), false);
    blockingWait(progress.show("Deleting"));
    const RouteHandle error = errorDialog(top(), "Something else");
    // hide removes its own route from under the error dialog instead of popping whatever is on
    // top.
    EXPECT_TRUE(progress.hide());
    EXPECT_TRUE(error.isActive());
    // Depth 2 is the first screen plus the error dialog.
    EXPECT_EQ(navigator().depth(), 2);
    EXPECT_EQ(navigator().top(), error);
}

TEST_F(ProgressDialogTest, HideAfterTheMemberClosedTheDialogLeavesTheScreensAlone) {
    const RouteHandle details = navigator().push(new QLabel("details"));
    ProgressDialog progress(top(), true);
    blockingWait(progress.show("Loading"));
    // A dismissible dialog gives way to the tap, leaving details on top before hide is called.
    tapBarrier();
    ASSERT_EQ(navigator().top(), details);

    // Called twice after the member closed the dialog, hide still reports true each time and pops
    // nothing, so details stays active.
    EXPECT_TRUE(progress.hide());
    EXPECT_TRUE(progress.hide());
    EXPECT_TRUE(details.isActive());
    EXPECT_EQ(navigator().depth(), 2);
}

TEST_F(ProgressDialogTest, HideWorksAfterTheContextHasGone) {
    auto *sendButton = new QLabel("send", top());
    ProgressDialog progress(sendButton, false);
    blockingWait(progress.show("Sending"));
    // The context the dialog was shown from is gone before hide runs.
    delete sendButton;
    EXPECT_TRUE(progress.hide());
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(ProgressDialogTest, ShowWithoutANavigatorIsLoggedAndReported) {
    // outside is in no navigator, so show cannot put the dialog up.
    QWidget outside;
    LogCapture log;
    ProgressDialog progress(&outside, false);
    // The failure comes back as false from the task.
    EXPECT_FALSE(blockingWait(progress.show("Saving")));
    ASSERT_GE(log.lines().size(), 2);
    // The first log line is the fixed message and the second names the navigator that could not be
    // found.
    EXPECT_EQ(log.lines()[0], "Exception while showing the progress dialog");
    EXPECT_TRUE(log.lines()[1].contains("Navigator")) << log.lines()[1].toStdString();
    // The crash reason arrives later, so this waits for it.
    EXPECT_TRUE(spinUntil([this] { return crashReasons().contains("progress_dialog_show"); }));
    EXPECT_EQ(navigator().depth(), 1);
}

// Runs without the fixture, so no root view has set the messenger key's state, and showing a
// message creates none.
TEST(ScaffoldMessageWithoutTree, ShowingAMessageBeforeTheRootViewDoesNothing) {
    ASSERT_EQ(scaffoldMessengerKey.currentState(), nullptr);
    showScaffoldMessage("Saved");
    EXPECT_EQ(scaffoldMessengerKey.currentState(), nullptr);
}

TEST_F(ProgressDialogTest, AMessageBarShowsTheTextOnItsColourAtTheBottomOfTheArea) {
    const QColor green(0xFF4CAF50);
    // The bar is given its own colour, read back from its pixel at (2, 2).
    showScaffoldMessage("Profile updated", {.bgcolor = green});
    toolkit::Messenger *messenger = scaffoldMessengerKey.currentState();
    ASSERT_TRUE(messenger);
    EXPECT_EQ(messenger->visibleText(), "Profile updated");
    EXPECT_EQ(messenger->grab().toImage().pixelColor(2, 2), green);
    const QRect bar(messenger->mapTo(root_.get(), QPoint(0, 0)), messenger->size());
    // The bar spans the same 500-wide column from x 300 as the routes, and its bottom row is the
    // root's last.
    EXPECT_EQ(bar.left(), 300);
    EXPECT_EQ(bar.width(), 500);
    EXPECT_EQ(bar.bottom(), root_->height() - 1);
}

} // namespace
} // namespace vemora::testing
