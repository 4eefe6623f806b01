/*
 * Builds the profile tab's card about the program: a title and five tappable rows, each placed
 * below a thin divider. Each row's tap runs one action of AppHelper. The about row pushes a
 * screen. Sharing can throw at once, so its failure is caught where it is called. Reviewing and
 * the two pages return tasks that go through recordFailure(), which awaits them and sends any
 * std::exception to the crash reporter with a reason label.
 */
#include "app/screens/profile_tab/app_section_card.h"

#include "app/platform/crash_reporter.h"
#include "app/screens/about/about_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_card.h"
#include "app/widgets/pressed_tint.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// A line of the card that the member taps: its icon and its label.
class SectionRow final : public QAbstractButton {
public:
    // Icon and label share one colour; the label takes all width the icon leaves and wraps rather
    // than widening the row.
    SectionRow(const QString &iconName, int iconSide, const QString &label, const QColor &colour) {
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(16, 14, 16, 14);
        line->setSpacing(16);
        line->addWidget(new SvgIcon(iconName, {.width = iconSide, .height = iconSide, .colour = colour}));
        QLabel *title = styledText(label, 16, QFont::Medium, colour);
        title->setWordWrap(true);
        line->addWidget(title, 1);
    }

    // The button has no content of its own, so its preferred size is the size its layout asks for.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        // Draws only the pressed tint; the icon and label paint themselves as children.
        paintPressedTint(this, palette().color(QPalette::Highlight), 6, 8);
    }
};

QFrame *divider(const QColor &colour) {
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // HexArgb keeps the alpha of the faint theme colour, which a plain #RRGGBB name would drop.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name(QColor::HexArgb)));
    return line;
}

} // namespace

AppSectionCard::AppSectionCard(AppHelper appHelper, QWidget *parent)
    : ContextWidget(parent)
    , m_appHelper(appHelper) {}

QCoro::Task<> AppSectionCard::recordFailure(QCoro::Task<> operation, QString reason) {
    // Stays null unless the catch below ran, which tells success apart from failure.
    QString failure;
    try {
        // Only std::exception is caught here; any other thrown type leaves the coroutine.
        co_await std::move(operation);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isNull())
        co_return;
    QCoro::Task<> recording = CrashReporter::instance().recordError(failure, {}, reason);
    co_await std::move(recording);
}

void AppSectionCard::build() {
    // The body-text colour of the theme, as every text of the card is drawn in it.
    const QColor bodyText = theme().onSurface;
    auto *card = new AppCard;
    QVBoxLayout *column = card->column();
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    QLabel *title = styledText(text("application"), 20, QFont::Normal, theme().onSurfaceAt(0.6));
    title->setContentsMargins(8, 8, 8, 8);
    column->addWidget(title);

    // The lambdas keep a pointer to the card's own AppHelper; they are connected with this card as
    // context, so they stop firing once the card is gone.
    AppHelper *helper = &m_appHelper;
    // Captures by reference are only used while build() runs; every row gets its divider first, so
    // one also sits between the title and the first row.
    const auto addRow = [&](const char *iconName, int iconSide, const char *label, auto onTap) {
        column->addWidget(divider(theme().onSurfaceAt(0.2)));
        auto *row = new SectionRow(QString::fromLatin1(iconName), iconSide, text(label), bodyText);
        connect(row, &QAbstractButton::clicked, this, onTap);
        column->addWidget(row);
    };
    addRow("info_icon", 24, "about_us", [this] { Navigator::of(this).push(new AboutScreen); });
    addRow("share_icon", 24, "share_with_friends", [helper] {
        try {
            // Called without awaiting, so a failure can only arrive as a thrown exception, caught
            // and recorded at once.
            helper->shareApp();
        } catch (const std::exception &error) {
            unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()), {},
                                                            QStringLiteral("share_app")));
        }
    });
    addRow("star_icon", 22, "rate_on_app_store",
           [helper] { unawaited(recordFailure(helper->reviewApp(), QStringLiteral("review_app"))); });
    addRow("lock_icon", 22, "privacy_policy", [helper] {
        unawaited(recordFailure(helper->openPrivacyPage(), QStringLiteral("privacy_policy")));
    });
    addRow("copyright_icon", 24, "terms_of_service", [helper] {
        unawaited(recordFailure(helper->openTermsPage(), QStringLiteral("terms_of_service")));
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}
