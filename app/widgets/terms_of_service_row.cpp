#include "app/widgets/terms_of_service_row.h"

#include "app/helpers/app_localizations.h"
#include "app/toolkit/async.h"
#include "app/widgets/styled_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using vemora::toolkit::unawaited;

namespace {

using PageOpener = QCoro::Task<> (AppHelper::*)();

QLabel *rowText(const QString &text, const QColor &colour, bool underlined) {
    QLabel *label = styledText(text, 14, QFont::Bold, colour);
    QFont font = label->font();
    font.setUnderline(underlined);
    label->setFont(font);
    return label;
}

QLabel *link(const QColor &colour) {
    QLabel *label = rowText({}, colour, true);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The link is read from the settings when the page opens; a failure there (settings not loaded, an
// address nothing can open) is a failure of this task, for the uncaught-error hook.
QCoro::Task<> openPage(AppHelper helper, PageOpener open) {
    auto opening = (helper.*open)();
    co_await std::move(opening);
}

} // namespace

TermsOfServiceRow::TermsOfServiceRow(QColor colour, AppHelper appHelper, QWidget *parent)
    : QWidget(parent)
    , m_appHelper(std::move(appHelper))
    , m_termsLink(link(colour))
    , m_privacyLink(link(colour)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(m_termsLink);
    row->addWidget(rowText(QStringLiteral(" | "), colour, false));
    row->addWidget(m_privacyLink);
    row->addStretch();
    m_termsLink->installEventFilter(this);
    m_privacyLink->installEventFilter(this);
}

void TermsOfServiceRow::showEvent(QShowEvent *) {
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_termsLink->setText(texts.translate(QStringLiteral("terms_of_service")));
    m_privacyLink->setText(texts.translate(QStringLiteral("privacy_policy")));
    // The row's own size changes with the texts; the layout it stands in has to hear of it.
    updateGeometry();
}

bool TermsOfServiceRow::eventFilter(QObject *watched, QEvent *event) {
    const bool tapped = event->type() == QEvent::MouseButtonRelease &&
                        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (tapped && watched == m_termsLink)
        unawaited(openPage(m_appHelper, &AppHelper::openTermsPage));
    else if (tapped && watched == m_privacyLink)
        unawaited(openPage(m_appHelper, &AppHelper::openPrivacyPage));
    return QWidget::eventFilter(watched, event);
}
