/*
 * Drives ReportDialog, the sheet about "anna" opened over a plain page, through its block and
 * unblock entries and their confirm dialogs. Calls on the document-database channel are held or
 * diverted by predicate, so a test decides when, or whether, the block-state look-up or the block
 * write is answered. Results are read back through BlockedUsersApi, independently of the sheet. A
 * held look-up keeps the sheet on its default "BLOCK" entry, while an answered one switches it to
 * "UNBLOCK". The message bar, not the sheet, reports the outcome once the write or delete has
 * finished.
 */
#include "app/api/blocked_users_api.h"
#include "app/dialogs/report_dialog.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QJsonDocument>
#include <QLabel>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// "me" looks at the report sheet about "anna", opened over a page of its own.
class ReportSheetTest : public AccountRemovalTest {
protected:
    void SetUp() override {
        AccountRemovalTest::SetUp();
        // The page becomes the only route, so a navigator depth of 1 later means every dialog is
        // gone.
        openAsOnlyPage(page_);
    }

    // Reads the stored block directly, without going through the sheet.
    static bool annaIsBlocked() { return blockingWait(BlockedUsersApi().isBlocked("me", "anna")); }
    static void blockAnna() { ASSERT_TRUE(blockingWait(BlockedUsersApi().blockUser("anna"))); }

    static ReportDialog *openSheet() {
        ReportDialog::show("anna");
        return qobject_cast<ReportDialog *>(top());
    }
    // What the member taps: the button with `text` on the top route, once it shows.
    static void press(const QString &text) {
        QAbstractButton *button = pressable(top(), text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        tap(button);
    }
    // The sheet's look-up of the block state gets no answer; the member's later reads go on.
    void holdTheBlockStateLookUp() {
        // The counter is shared so the copied predicate keeps one count. Because `&&`
        // short-circuits, it only advances for queries that mention BlockedUsers, so only the
        // first of those is held.
        auto seen = std::make_shared<int>(0);
        holdCalls(
            channels::kDocumentDatabase,
            [seen](const engine::MethodCall &call) {
                return call.method == cloud::method::kQuery &&
                       QJsonDocument::fromVariant(call.arguments).toJson().contains("BlockedUsers") &&
                       (*seen)++ == 0;
            },
            heldLookUp_);
    }
    // Only the page is left: the sheet, the confirm and the progress dialog are gone.
    bool onlyThePageIsLeft() const { return navigator().depth() == 1 && top() == page_; }

    QLabel *page_ = new QLabel("Anna's profile");
    // Collects the held look-up; its count shows whether the sheet has asked yet.
    std::shared_ptr<HeldCalls> heldLookUp_ = std::make_shared<HeldCalls>();
};

TEST_F(ReportSheetTest, BlockEntryReadsBlockUntilTheLookUpAnswersThatTheMemberIsBlocked) {
    blockAnna();
    holdTheBlockStateLookUp();
    ReportDialog *sheet = openSheet();
    // Waits until the sheet's look-up has arrived and is held. From here the sheet has asked but
    // has no answer.
    ASSERT_TRUE(spinUntil([&] { return heldLookUp_->count() == 1; }));
    EXPECT_NE(pressable(sheet, "REPORT"), nullptr);
    EXPECT_NE(pressable(sheet, "BLOCK"), nullptr);
    EXPECT_TRUE(visibleTexts(sheet).contains("Select an option"));
    // anna is blocked in storage, yet without an answer the sheet still treats her as not blocked.
    EXPECT_FALSE(sheet->isUserBlocked());
}

TEST_F(ReportSheetTest, BlockEntryReadsUnblockOnceTheLookUpAnswersThatTheMemberIsBlocked) {
    blockAnna();
    ReportDialog *sheet = openSheet();
    EXPECT_TRUE(spinUntil([&] { return buttonWithText(sheet, "UNBLOCK") != nullptr; }));
    EXPECT_TRUE(sheet->isUserBlocked());
}

TEST_F(ReportSheetTest, TheCancelIconClosesOnlyTheSheet) {
    openSheet();
    // The icon is found by its object name, not by its text.
    tap(top()->findChild<QAbstractButton *>("cancelButton"));
    EXPECT_TRUE(spinUntil([&] { return onlyThePageIsLeft(); }));
}

TEST_F(ReportSheetTest, CancellingTheConfirmClosesOnlyTheConfirm) {
    openSheet();
    press("BLOCK");
    // The first BLOCK only opens the confirm; nothing is stored yet.
    ASSERT_TRUE(visibleTexts(top()).contains("This profile will be blocked."));
    press("CANCEL");
    EXPECT_TRUE(spinUntil([&] { return onlyThePageIsLeft(); }));
    EXPECT_FALSE(annaIsBlocked());
}

struct BlockCase {
    const char *name;
    bool alreadyBlocked;
    QString message;
};

// Each case names whether anna is blocked beforehand and the message the bar must show.
class BlockFromSheetTest : public ReportSheetTest, public ::testing::WithParamInterface<BlockCase> {};

// Pressed before the look-up answers: an already blocked member gets the block confirm too.
TEST_P(BlockFromSheetTest, ConfirmedBlockEndsWithItsMessageOverThePage) {
    if (GetParam().alreadyBlocked)
        blockAnna();
    holdTheBlockStateLookUp();
    openSheet();
    press("BLOCK");
    EXPECT_EQ(navigator().depth(), 2); // the sheet went, the confirm came
    // This BLOCK is the confirm's button, which does the blocking.
    press("BLOCK");

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), GetParam().message);
    EXPECT_TRUE(annaIsBlocked());
    // Exactly one BlockedUsers document, even when anna was blocked before, so a repeated block
    // adds no duplicate.
    EXPECT_EQ(ids("BlockedUsers").size(), 1);
    EXPECT_TRUE(spinUntil([&] { return onlyThePageIsLeft(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockFromSheetTest,
                         ::testing::Values(BlockCase{"NewBlock", false, "The user has been blocked."},
                                           BlockCase{"AlreadyBlocked", true,
                                                     "You have already blocked this user."}),
                         vemora::testing::caseName);

TEST_F(ReportSheetTest, BlockSaysSoOnlyOnceTheBlockIsStored) {
    auto heldWrite = std::make_shared<HeldCalls>();
    // Holds the add to `BlockedUsers` so the test can check the message bar while the write is
    // still open.
    holdCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kAdd &&
                   call.arguments.toMap().value(cloud::key::kCollection).toString() == "BlockedUsers";
        },
        heldWrite);
    openSheet();
    press("BLOCK");
    press("BLOCK");

    ASSERT_TRUE(spinUntil([&] { return heldWrite->count() == 1; }));
    // Still empty while the write is held: the message must wait for the stored block.
    EXPECT_TRUE(messageBarText().isEmpty());
    // Lets the held write reach the database, after which the message may appear.
    heldWrite->release();
    EXPECT_TRUE(spinUntil([] { return messageBarText() == "The user has been blocked."; }));
}

TEST_F(ReportSheetTest, UnblockSaysSoOnlyOnceTheBlockIsGone) {
    blockAnna();
    ReportDialog *sheet = openSheet();
    ASSERT_TRUE(spinUntil([&] { return buttonWithText(sheet, "UNBLOCK") != nullptr; }));
    // The first UNBLOCK opens the confirm, whose text is checked before its own UNBLOCK is
    // pressed.
    press("UNBLOCK");
    ASSERT_TRUE(
        visibleTexts(top()).contains("This profile will be removed from your list of blocked users."));
    press("UNBLOCK");

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "The user has been unblocked.");
    // The removal had finished when the member was told.
    EXPECT_EQ(log_.count("deleteblock() -> success"), 1);
    EXPECT_FALSE(annaIsBlocked());
    EXPECT_TRUE(spinUntil([&] { return onlyThePageIsLeft(); }));
}

TEST_F(ReportSheetTest, AFailedUnblockShowsTheErrorBarAndNoSuccess) {
    blockAnna();
    // Deletes of any `BlockedUsers/` path fail with permission-denied, so the unblock cannot
    // remove the stored block.
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kDelete &&
                   call.arguments.toMap().value(cloud::key::kPath).toString().startsWith("BlockedUsers/");
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("permission-denied", "refused by the test");
        });
    ReportDialog *sheet = openSheet();
    ASSERT_TRUE(spinUntil([&] { return buttonWithText(sheet, "UNBLOCK") != nullptr; }));
    press("UNBLOCK");
    press("UNBLOCK");

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Something went wrong. Please try again.");
    EXPECT_TRUE(spinUntil([&] { return onlyThePageIsLeft(); }));
    // The refused delete leaves the block in place.
    EXPECT_TRUE(annaIsBlocked());
    EXPECT_TRUE(spinUntil([&] { return uncaughtErrors_.size() == 1; }));
}

} // namespace
} // namespace vemora::testing
