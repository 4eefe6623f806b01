/*
 * Drives FlagUserDialog as a member reaches it: from anna's page, through the report sheet's
 * report entry. It uses the AccountRemovalTest helpers to store the language, tap buttons, read
 * the top route and spin the event loop. Each test picks a reason, may type one into the reason
 * field, and presses report. It then checks what was stored in the `FlaggedUsers` collection and
 * anna's `user_status`, the message bar shown once only the page is left, and how often the
 * success line was logged. The parameterised cases repeat the full flow for a label, a typed
 * "Other" reason and a Thai-language run whose labels are localised.
 */
#include "app/dialogs/flag_user_dialog.h"
#include "app/dialogs/report_dialog.h"
#include "app/platform/document_database.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// "me" reports "anna" through the report sheet's report entry.
class FlagDialogTest : public AccountRemovalTest {
protected:
    // Starts the program in `language` and opens the flag dialog as the member does.
    FlagUserDialog *openFlagDialog(const QString &language = "en", const QString &reportText = "REPORT") {
        // The language is stored before anything opens, so the sheet and the dialog show its
        // labels; the Thai case therefore also passes its own report text.
        storeLanguage(language);
        openAsOnlyPage(new QLabel("Anna's profile"));
        ReportDialog::show("anna");
        tap(pressable(top(), reportText));
        // Yields nullptr if the route on top is not a FlagUserDialog, which callers check with
        // ASSERT_NE.
        return qobject_cast<FlagUserDialog *>(top());
    }
    static void choose(const QString &label) { tap(pressable(top(), label)); }
    // Types `text` into the reason field, as an input method delivers it.
    static void typeReason(const QString &text) {
        // A commit-string event inserts the whole text at once, the way an input method does,
        // instead of sending one key event per character.
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QCoreApplication::sendEvent(top()->findChild<QLineEdit *>(), &typing);
    }
    static QLineEdit *reasonField() {
        auto *field = top()->findChild<QLineEdit *>();
        // A field that exists but is hidden counts as absent, so a null result means the field is
        // not shown.
        return field && field->isVisible() ? field : nullptr;
    }
    // The reasons stored in the reports about anna.
    static QStringList storedReasons() {
        QStringList reasons;
        for (const DocumentSnapshot &report :
             blockingWait(DocumentDatabase::instance().collection("FlaggedUsers").get())) {
            if (report.get("flagged_user_id").toString() == "anna")
                reasons.append(report.get("flag_reason").toString());
        }
        return reasons;
    }
    // Waits for the message bar `message` with the dialogs gone.
    bool messageShownOverThePage(const QString &message = "Thank you! The profile will be reviewed.") {
        // A depth of 1 means only the profile page is left on the navigator.
        return spinUntil([&] { return messageBarText() == message && navigator().depth() == 1; });
    }
};

TEST_F(FlagDialogTest, ReportStaysDisabledUntilAReasonIsChosen) {
    FlagUserDialog *dialog = openFlagDialog();
    ASSERT_NE(dialog, nullptr);
    QAbstractButton *report = pressable(dialog, "REPORT");
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isEnabled());
    // Tapping the disabled button does nothing: the dialog stays on top.
    tap(report);
    EXPECT_EQ(top(), dialog);

    choose("Abusive content");
    EXPECT_TRUE(report->isEnabled());
    EXPECT_EQ(log_.count("Selected option: Abusive content, _isOtherSelected: false"), 1);
    EXPECT_EQ(reasonField(), nullptr);
}

TEST_F(FlagDialogTest, OtherWithAnEmptyReasonShowsTheFieldsErrorAndSendsNothing) {
    FlagUserDialog *dialog = openFlagDialog();
    choose("Other");
    ASSERT_NE(reasonField(), nullptr);
    // Whitespace only, which the dialog must treat as an empty reason.
    typeReason("   ");
    tap(pressable(dialog, "REPORT"));

    EXPECT_TRUE(visibleTexts(dialog).contains("Please type the reason"));
    EXPECT_EQ(top(), dialog);
    EXPECT_TRUE(storedReasons().isEmpty());
    // ben is never reported, so equal statuses show that anna was not flagged.
    EXPECT_EQ(storedMember("anna").value("user_status"), storedMember("ben").value("user_status"));
}

TEST_F(FlagDialogTest, ChoosingAnotherReasonAfterTypingOneStoresTheChosenLabel) {
    FlagUserDialog *dialog = openFlagDialog();
    choose("Other");
    typeReason("Pretends to be someone else");
    // Picking a label after typing hides the field, and the label, not the typed text, is what
    // gets stored.
    choose("Violent content");
    EXPECT_EQ(reasonField(), nullptr);
    tap(pressable(dialog, "REPORT"));

    ASSERT_TRUE(messageShownOverThePage());
    EXPECT_EQ(storedReasons(), QStringList{"Violent content"});
}

TEST_F(FlagDialogTest, EnterInTheReasonFieldFilesOneReport) {
    openFlagDialog();
    choose("Other");
    typeReason("Pretends to be someone else");
    QTest::keyClick(reasonField(), Qt::Key_Return);

    ASSERT_TRUE(messageShownOverThePage());
    // A second report would be on its way by now: both start on the same press.
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(storedReasons(), QStringList{"Pretends to be someone else"});
    EXPECT_EQ(log_.count("flagUserProfile() -> success"), 1);
}

TEST_F(FlagDialogTest, AReportThatCannotBeStoredLeavesNoSpinnerAndShowsTheErrorBar) {
    // Only adds to `FlaggedUsers` are answered with a permission-denied error instead of reaching
    // the database; every other call goes through.
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            return call.method == cloud::method::kAdd &&
                   call.arguments.toMap().value(cloud::key::kCollection).toString() == "FlaggedUsers";
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("permission-denied", "refused by the test");
        });
    FlagUserDialog *dialog = openFlagDialog();
    choose("Spam or misleading");
    tap(pressable(dialog, "REPORT"));

    EXPECT_TRUE(messageShownOverThePage("Something went wrong. Please try again."));
    EXPECT_TRUE(storedReasons().isEmpty());
    EXPECT_EQ(log_.count("flagUserProfile() -> success"), 0);
    // The refused write must also surface as exactly one uncaught error.
    EXPECT_TRUE(spinUntil([&] { return uncaughtErrors_.size() == 1; }));
}

TEST_F(FlagDialogTest, AReportWhoseFlagIsRefusedSaysSoInsteadOfThanks) {
    // Read before updates are refused, so it can be compared with the status afterwards.
    const QVariant status = storedMember("anna").value("user_status");
    refuseUpdates();
    FlagUserDialog *dialog = openFlagDialog();
    choose("Spam or misleading");
    tap(pressable(dialog, "REPORT"));

    EXPECT_TRUE(messageShownOverThePage("Something went wrong. Please try again."));
    EXPECT_EQ(storedMember("anna").value("user_status"), status);
    EXPECT_EQ(log_.count("flagUserProfile() -> success"), 0);
}

// One filed report: `typed` is empty when nothing is typed, `stored` is the reason expected in the
// collection, and `thanks` is the expected message.
struct ReportCase {
    const char *name;
    QString language;
    QString reportText;
    QString reason;
    QString typed;
    QString stored;
    QString thanks;
};

class FiledReportTest : public FlagDialogTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(FiledReportTest, StoresTheReasonAndFlagsTheMember) {
    const ReportCase &report = GetParam();
    FlagUserDialog *dialog = openFlagDialog(report.language, report.reportText);
    ASSERT_NE(dialog, nullptr);
    choose(report.reason);
    if (!report.typed.isEmpty())
        typeReason(report.typed);
    tap(pressable(dialog, report.reportText));

    ASSERT_TRUE(messageShownOverThePage(report.thanks));
    EXPECT_EQ(storedReasons(), QStringList{report.stored});
    EXPECT_EQ(storedMember("anna").value("user_status"), "flagged");
    EXPECT_EQ(log_.count("flagUserProfile() -> success"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FiledReportTest,
    ::testing::Values(
        ReportCase{"Label",
                   "en",
                   "REPORT",
                   "Spam or misleading",
                   {},
                   "Spam or misleading",
                   "Thank you! The profile will be reviewed."},
        ReportCase{"TypedOther", "en", "REPORT", "Other", "Pretends to be someone else",
                   "Pretends to be someone else", "Thank you! The profile will be reviewed."},
        ReportCase{
            "ThaiLabel", "th", "รายงาน", "เนื้อหาทางเพศ", {}, "เนื้อหาทางเพศ", "ขอบคุณ! เราจะตรวจสอบโปรไฟล์นี้"}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
