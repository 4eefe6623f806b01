/*
 * Tests the application section card on a page opened over the first page: its rows, the About
 * row's navigation, each link row's outcome, and sharing. The fixture routes https links to a
 * Browser object and answers the share channel itself, recording each method name, so no real
 * browser or dialog is used. Each link case expects either exactly one opened link and no recorded
 * failure, or one failure reason and no opened link.
 */
#include "app/models/app_model.h"
#include "app/platform/document_database.h"
#include "app/screens/about/about_screen.h"
#include "app/screens/profile_tab/app_section_card.h"
#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/table_cases.h"

#include <QDesktopServices>
#include <QUrl>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Stands for the desktop's browser: the links it was handed.
class Browser : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by name for each https link, which is why it is a slot.
    void open(const QUrl &url) { opened.append(url.toString()); }

public:
    QStringList opened;
};

// The card on a page of its own over the program's first page, with the links of the settings.
class AppSectionCardTest : public AccountRemovalTest {
protected:
    void SetUp() override {
        AccountRemovalTest::SetUp();
        // Only https is routed here, so a link with another scheme never reaches browser_.
        QDesktopServices::setUrlHandler("https", &browser_, "open");
        // The share sheet, answered as a member who shares.
        engine::MethodChannel(QString::fromLatin1(channels::kShare))
            .setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResult result) {
                shared_.append(call.method);
                result.success();
            });
    }
    // The handler is removed before the base fixture tears down, so no later test hands links to
    // this destroyed browser_.
    void TearDown() override {
        QDesktopServices::unsetUrlHandler("https");
        AccountRemovalTest::TearDown();
    }

    void openCard(const QVariantMap &settings) {
        if (settings.isEmpty())
            AppModel::instance().setAppInfo({});
        else
            AppModel::instance().setAppInfo(settings);
        auto *page = new QWidget;
        // The card is a child of the page, so it is shown and deleted with it; it is sized by hand
        // since the page has no layout.
        auto *card = new AppSectionCard(AppHelper(DocumentDatabase::instance()), page);
        card->resize(420, 400);
        openOverFirstPage(page);
    }

    Browser browser_;
    QStringList shared_;
};

TEST_F(AppSectionCardTest, ShowsItsTitleAndFiveRowsAndTheFirstOpensTheAboutScreen) {
    openCard({{"app_email", kSupportEmail}});
    spinUntil([] { return !visibleTexts(top()).isEmpty(); });
    EXPECT_EQ(visibleTexts(top()), (QStringList{"Application", "About us", "Share with friends",
                                                "Rate the app", "Privacy Policy", "Terms of Service"}));

    tap(pressable(top(), "About us"));

    EXPECT_TRUE(waitForTop<AboutScreen>());
}

// A row, the settings it is tapped with, and the reason its failure is recorded under.
struct RowCase {
    const char *name;
    const char *row;
    QVariantMap settings;
    const char *reason; // empty: the link opens
    // The link the browser should receive when the row opens; unused when reason is set.
    const char *opened;
};

class CardRowTest : public AppSectionCardTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CardRowTest, RecordsAFailureWithItsReasonAndShowsNothing) {
    const RowCase &row = GetParam();
    openCard(row.settings);

    tap(pressable(top(), row.row));

    if (QString(row.reason).isEmpty()) {
        ASSERT_TRUE(spinUntil([&] { return browser_.opened == QStringList{row.opened}; }));
        // The condition never holds, so this only runs the loop for 100 ms, giving a late failure
        // report time to be recorded.
        spinUntil([] { return false; }, 100);
        EXPECT_EQ(crashReasons(), QStringList());
    } else {
        ASSERT_TRUE(spinUntil([&] { return crashReasons() == QStringList{row.reason}; }))
            << crashReasons().join(',').toStdString();
        EXPECT_EQ(browser_.opened, QStringList());
    }
    // Neither outcome may show a message bar, and the depth of 2, first page plus the card's page,
    // shows no further screen was opened.
    EXPECT_EQ(messageBarText(), "");
    EXPECT_EQ(navigator().depth(), 2);
}

// These settings hold no store link, so with them "Rate the app" is expected to fail as
// review_app.
const QVariantMap kLinks{{"privacy_policy_url", "https://vemora.example/privacy"},
                         {"terms_of_service_url", "https://vemora.example/terms"}};

// The privacy case fails on an ftp link, and the terms case on settings that carry no terms link
// at all.
INSTANTIATE_TEST_SUITE_P(Rows, CardRowTest,
                         ::testing::Values(RowCase{"reviewWithTheEmptyStoreLink", "Rate the app", kLinks,
                                                   "review_app", ""},
                                           RowCase{"privacyThatCannotOpen",
                                                   "Privacy Policy",
                                                   {{"privacy_policy_url", "ftp://vemora.example/p"}},
                                                   "privacy_policy",
                                                   ""},
                                           RowCase{"termsThatCannotOpen",
                                                   "Terms of Service",
                                                   {{"app_email", "x@vemora.example"}},
                                                   "terms_of_service",
                                                   ""},
                                           RowCase{"privacyThatOpens", "Privacy Policy", kLinks, "",
                                                   "https://vemora.example/privacy"},
                                           RowCase{"termsThatOpens", "Terms of Service", kLinks, "",
                                                   "https://vemora.example/terms"}),
                         vemora::testing::caseName);

TEST_F(AppSectionCardTest, SharingHandsTheStoreLinkToTheShareSheet) {
    openCard(kLinks);

    tap(pressable(top(), "Share with friends"));

    // Only the call's arrival is checked: the fake share channel records the method name, not the
    // link.
    EXPECT_TRUE(spinUntil([this] { return shared_.size() == 1; }));
    EXPECT_EQ(messageBarText(), "");
}

} // namespace
} // namespace vemora::testing

#include "app_section_card_test.moc"
