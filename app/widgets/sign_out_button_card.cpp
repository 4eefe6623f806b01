/*
 * A card of three tappable rows whose taps become signals; only the deletion first passes through
 * a confirmation dialog. The constructor makes the rows and their connections in order, build()
 * gives them translated titles by index and paintEvent draws dividers from their current geometry.
 * The addRow calls and the titles in build() therefore have to stay in the same order.
 */
#include "app/widgets/sign_out_button_card.h"

#include "app/dialogs/dialogs.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/corner_shape.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

using namespace vemora::toolkit;

namespace {

constexpr int kRowHeight = 56;
constexpr int kIconSide = 24;

// One line of the card: an icon, the title and, for a row that leaves the page, a forward arrow.
class CardRow final : public QAbstractButton {
public:
    CardRow(QString iconName, bool forwardArrow)
        : m_iconName(std::move(iconName))
        , m_forwardArrow(forwardArrow) {
        setFixedHeight(kRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // StrongFocus lets the row take keyboard focus, which paintEvent shows as the lighter
        // tint.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        QFont title = font();
        title.setPixelSize(18);
        setFont(title);
    }

    QSize sizeHint() const override { return {260, kRowHeight}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor onSurface = palette().color(QPalette::WindowText);
        if (isDown() || hasFocus()) {
            // Inset and rounded, so that it stays inside the card's corners.
            QColor pressed = palette().color(QPalette::Highlight);
            pressed.setAlphaF(isDown() ? 0.15 : 0.08);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pressed);
            painter.drawRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), 8, 8);
        }
        const int middle = height() / 2;
        // The icon is centred vertically, 16 from the left. The text starts at 16 + 24 + 16 = 56
        // and ends 48 from the right when the arrow needs that room, 16 otherwise.
        painter.drawPixmap(16, middle - kIconSide / 2,
                           SvgIconRenderer::pixmap(m_iconName, {kIconSide, kIconSide},
                                                   palette().color(QPalette::Highlight),
                                                   devicePixelRatioF()));
        painter.setPen(onSurface);
        painter.drawText(rect().adjusted(16 + kIconSide + 16, 0, m_forwardArrow ? -48 : -16, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
        if (m_forwardArrow) {
            painter.setPen(QPen(onSurface, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // A chevron 6 wide and 12 tall, its tip at width - 20 on the middle line.
            const qreal x = width() - 26;
            painter.drawPolyline(QPolygonF({{x, middle - 6.0}, {x + 6, qreal(middle)}, {x, middle + 6.0}}));
        }
    }

private:
    QString m_iconName;
    bool m_forwardArrow;
};

// The deletion warning's sign: a white cross on a red disc.
class CrossBadge final : public QWidget {
public:
    CrossBadge() { setFixedSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::red));
        painter.drawEllipse(rect());
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        // Both strokes run from 11 to 21, so the cross is centred on the 32-pixel disc at 16.
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
    }
};

} // namespace

SignOutButtonCard::SignOutButtonCard(QWidget *parent)
    : ContextWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    // The 1-pixel gap between rows is where paintEvent draws its dividers.
    column->setSpacing(1);
    auto addRow = [&](const char *iconName, bool forwardArrow, auto onTap) {
        auto *row = new CardRow(QString::fromLatin1(iconName), forwardArrow);
        // The connection runs in this card's context, so it ends when the card is destroyed.
        connect(row, &QAbstractButton::clicked, this, onTap);
        column->addWidget(row);
        m_rows.append(row);
    };
    addRow("lock_icon", false, [this] { emit resetPinRequested(); });
    addRow("trash_icon", false, [this] { confirmDeletion(); });
    addRow("exit_icon", true, [this] { emit signOutRequested(); });
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 50));
    setGraphicsEffect(shadow);
}

void SignOutButtonCard::build() {
    const AppLocalizations &texts = this->texts();
    // It must have one title per row, in row order: the loop indexes it by row, so an extra row
    // would read past its end.
    const char *titles[] = {"pin_code_reset", "delete_account", "sign_out"};
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setText(texts.translate(titles[i]));
}

void SignOutButtonCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = Theme::of(this);
    painter.fillPath(CornerShape::card().path(rect()), theme.card);
    // The dividers lie in the gaps between the rows.
    painter.setPen(QPen(theme.onSurfaceAt(0.12), 1));
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        // Half a pixel above the row's top, the 1-pixel line falls on the whole pixel row of the
        // gap.
        const qreal y = m_rows[i]->geometry().top() - 0.5;
        painter.drawLine(QPointF(16, y), QPointF(width() - 16, y));
    }
}

void SignOutButtonCard::confirmDeletion() {
    const AppLocalizations &texts = this->texts();
    // The handle is filled only after infoDialog returns, so both actions read it through the
    // shared pointer when tapped instead of copying an empty handle.
    auto dialog = std::make_shared<RouteHandle>();
    auto closeDialog = [this, dialog] { Navigator::of(this).removeRoute(*dialog); };
    // The dialog is closed before the signal, so it is gone before the deletion is handled.
    auto deleteAccount = [this, closeDialog] {
        closeDialog();
        emit deleteAccountRequested();
    };
    *dialog = infoDialog(this, texts.translate("all_your_profile_data_will_be_permanently_deleted"),
                         {.icon = new CrossBadge,
                          .negativeAction = closeDialog,
                          .negativeText = {},
                          .positiveAction = deleteAccount,
                          .positiveText = texts.translate("DELETE"),
                          .title = texts.translate("delete_account") + QStringLiteral(" ?")});
}
