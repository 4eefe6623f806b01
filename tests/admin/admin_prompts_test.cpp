/*
 * Drives the confirmation prompts that onAdminActions opens over a profile page. Each test picks a
 * menu value, checks the dialog's texts and presses or dismisses it. It then watches the message
 * bar, the navigator's top page and the stored data. SetUp starts the app and pushes a plain
 * widget as the profile, and waits until it is visible. The parameterized cases cover "block" and
 * "clear_images" with their expected texts. The remaining tests cover a failed action, a dialog
 * closed while its action runs, and an unknown menu value.
 */
#include "app/platform/document_database.h"
#include "app/screens/admin_action_prompts.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {
namespace {

using toolkit::RouteHandle;

// The profile screen stands in as a plain page over the first one.
class AdminPromptsTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        startApp();
        profile_ = new QWidget;
        profileRoute_ = navigator().push(profile_);
        shown_ = shownMember();
        // The ASSERT stops the test early if the pushed page never becomes visible.
        ASSERT_TRUE(spinUntil([this] { return profile_->isVisible(); }));
    }

    // Picks the menu value, checks the confirmation's texts and presses its positive button.
    void confirm(const char *value, const QStringList &texts, const QString &press) {
        onAdminActions(profile_, QString::fromLatin1(value), shown_);
        ASSERT_NE(top(), profile_);
        // The confirmation's route is kept so tests can later check whether it is still open.
        confirmation_ = navigator().top();
        EXPECT_EQ(visibleTexts(top()), texts);
        QAbstractButton *button = buttonWithText(top(), press);
        // Asserted because tapping a null button would crash.
        ASSERT_TRUE(button);
        tap(button);
    }

    // The bar says `text`, the confirmation has closed and the profile is in front again.
    void expectBarOverProfile(const QString &text) {
        // Polled because the bar only appears after the action finishes asynchronously. A failure
        // prints the bar's actual text.
        EXPECT_TRUE(spinUntil([&] { return messageBarText() == text; })) << messageBarText().toStdString();
        EXPECT_FALSE(confirmation_.isActive());
        EXPECT_EQ(top(), profile_);
    }

    QWidget *profile_ = nullptr;
    // The record the profile was opened with.
    User shown_;
    RouteHandle profileRoute_;
    RouteHandle confirmation_;
};

struct PromptCase {
    const char *value;
    QStringList texts; // title, message and button
    const char *press;
    const char *doneText;
};

// Prints only the menu value, so gtest messages name the case.
void PrintTo(const PromptCase &prompt, std::ostream *out) {
    *out << prompt.value;
}

const PromptCase kBlock{
    "block",
    {"Block This User", "Are you sure you want to hide this user from all other users in the app?", "Block"},
    "Block",
    "User has been blocked."};
const PromptCase kClearImages{
    "clear_images",
    {"Clear All Images",
     "This will remove the user's profile photo and all gallery images. This action is irreversible.",
     "Clear Images"},
    "Clear Images",
    "All user images have been cleared."};

class AdminPromptCaseTest : public AdminPromptsTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(AdminPromptCaseTest, ConfirmedActionClosesItsConfirmationAndSaysSoOnceDone) {
    confirm(GetParam().value, GetParam().texts, GetParam().press);
    expectBarOverProfile(GetParam().doneText);
    // Any case other than "block" is taken to be clear_images.
    if (GetParam().value == QLatin1String("block")) {
        EXPECT_EQ(storedMember("mia").value("user_status"), QVariant("blocked"));
    } else {
        EXPECT_EQ(storedMember("mia").value("user_photo_link"), QVariant(""));
        // In anna's sorted copy, mia's rewritten picture message ("mia|text|[Image...") sorts
        // after "anna|..." and "mia|text|Hi|", so it is last.
        EXPECT_EQ(chatCopy("anna", "mia").last(),
                  QString("mia|text|%1|%2").arg(kRemovedImageText, miaToAnna_));
    }
    // A successful run must raise no uncaught error.
    EXPECT_TRUE(uncaughtErrors_.isEmpty()) << uncaughtErrors_.join("\n").toStdString();
}

TEST_P(AdminPromptCaseTest, AMemberNoLongerAdministratorGetsARedBarAndNothingChanges) {
    // The held record still says administrator, so the confirmation opens and only the action
    // itself refuses.
    revokeAdmin();
    const QStringList before = everythingTouchable();
    confirm(GetParam().value, GetParam().texts, GetParam().press);
    expectBarOverProfile("Only administrators can do this.");
    EXPECT_EQ(everythingTouchable(), before);
}

TEST_P(AdminPromptCaseTest, ATapOutsideClosesTheConfirmationAndChangesNothing) {
    const QStringList before = everythingTouchable();
    onAdminActions(profile_, QString::fromLatin1(GetParam().value), shown_);
    // A tap outside the dialog closes it without pressing either button.
    tapBarrier();
    EXPECT_EQ(top(), profile_);
    EXPECT_EQ(everythingTouchable(), before);
}

// Test names come from the menu value: "block" and "clear_images".
INSTANTIATE_TEST_SUITE_P(Actions, AdminPromptCaseTest, ::testing::Values(kBlock, kClearImages),
                         [](const auto &info) { return std::string(info.param.value); });

TEST_F(AdminPromptsTest, AFailedActionLeavesItsConfirmationOpenWithoutABar) {
    // With mia's document gone, blocking fails. The failure surfaces as an uncaught error, and the
    // dialog stays open with no bar.
    blockingWait(DocumentDatabase::instance().doc("Users/mia").remove());
    confirm(kBlock.value, kBlock.texts, kBlock.press);
    ASSERT_TRUE(spinUntil([this] { return !uncaughtErrors_.isEmpty(); }));
    EXPECT_TRUE(confirmation_.isActive());
    EXPECT_EQ(messageBarText(), QString());
}

TEST_F(AdminPromptsTest, ClosingTheConfirmationWhileTheActionRunsLeavesTheProfileOpen) {
    confirm(kClearImages.value, kClearImages.texts, kClearImages.press);
    // Closing the dialog right after pressing does not stop the action. Its bar still shows and
    // the profile route is not popped along with the dialog.
    tapBarrier();
    expectBarOverProfile(kClearImages.doneText);
    EXPECT_TRUE(profileRoute_.isActive());
}

TEST_F(AdminPromptsTest, AnotherMenuValueOpensNothing) {
    // An unhandled value must push nothing over the profile.
    onAdminActions(profile_, "promote", shown_);
    EXPECT_EQ(top(), profile_);
}

} // namespace
} // namespace vemora::testing
