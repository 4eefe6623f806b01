#include "app/widgets/terms_of_service_row.h"

#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/async.h"
#include "app/widgets/styled_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

using vemora::toolkit::unawaited;

namespace {

using PageOpener = QCoro::Task<> (AppHelper::*)();

constexpr int kTextSize = 14;
constexpr qreal kUnderlineGap = 2;
constexpr int kUnderlineThickness = 1;

// Where a link's text and its underline lie, from the top of its line.
struct LinkLine {
    qreal height;
    int width;
    int underlineTop; // whole pixels, so that the line is one crisp row
};

// As the label lays the text out: one line from the top of its contents. The underline goes under the
// deepest ink and never above where the font would draw it: the font's own runs through the subscript
// consonants of Khmer.
LinkLine measure(const QString &text, const QFont &font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetricsF metrics(font);
    const qreal inkBottom = metrics.tightBoundingRect(text).bottom();
    return {.height = line.ascent() + line.descent(),
            .width = qCeil(line.naturalTextWidth()),
            .underlineTop =
                qCeil(line.ascent() + std::max(inkBottom + kUnderlineGap, metrics.underlinePos()))};
}

class LinkText final : public QLabel {
public:
    LinkText() {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QLabel::paintEvent(event);
        const LinkLine line = measure(text(), font());
        const QRect contents = contentsRect();
        QPainter(this).fillRect(
            QRect(contents.left(), contents.top() + line.underlineTop, line.width, kUnderlineThickness),
            palette().color(foregroundRole()));
    }
};

void showLink(QLabel *link, const QString &text) {
    link->setText(text);
    // Room below the text's own line for an underline that sits lower than the font's.
    const LinkLine line = measure(text, link->font());
    link->setContentsMargins(0, 0, 0,
                             std::max(0, qCeil(line.underlineTop + kUnderlineThickness - line.height)));
}

QLabel *link(const QColor &colour) {
    auto *label = new LinkText;
    QFont font = label->font();
    font.setPixelSize(kTextSize);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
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
    row->addWidget(m_termsLink, 0, Qt::AlignTop);
    row->addWidget(styledText(QStringLiteral(" | "), kTextSize, QFont::Bold, colour), 0, Qt::AlignTop);
    row->addWidget(m_privacyLink, 0, Qt::AlignTop);
    row->addStretch();
    m_termsLink->installEventFilter(this);
    m_privacyLink->installEventFilter(this);
}

void TermsOfServiceRow::showEvent(QShowEvent *) {
    const AppLocalizations &texts = AppLocalizations::of(this);
    showLink(m_termsLink, texts.translate(QStringLiteral("terms_of_service")));
    showLink(m_privacyLink, texts.translate(QStringLiteral("privacy_policy")));
    // As much room above the line as the underlines take below it: the texts stay centred in the row.
    const int below =
        std::max(m_termsLink->contentsMargins().bottom(), m_privacyLink->contentsMargins().bottom());
    layout()->setContentsMargins(0, below, 0, 0);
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
