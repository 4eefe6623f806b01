/*
 * Builds the two-entry sheet shown for a held message and paints its rounded background. Each
 * entry is a flat button styled by entry. Its click is forwarded as reportChosen or copyChosen,
 * and the sheet itself does nothing more.
 */
#include "app/screens/country_chat/room_message_sheet.h"

#include "app/dialogs/report_icons.h"
#include "app/widgets/drawn_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *entry(const QString &text, const QPixmap &icon, const QColor &colour) {
    auto *button = new QPushButton(QIcon(icon), text);
    button->setFlat(true);
    button->setIconSize(QSize(24, 24));
    button->setMinimumHeight(52);
    button->setCursor(Qt::PointingHandCursor);
    // The text colour is passed through the style sheet along with left alignment and size. On
    // hover the button gets a faint grey wash.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 20px; border: none;"
                                         " font-size: 16px; color: %1; }"
                                         "QPushButton:hover { background: rgba(127, 127, 127, 30); }")
                              .arg(colour.name()));
    return button;
}

} // namespace

RoomMessageSheet::RoomMessageSheet(QColor background, QColor onSurface, QWidget *parent)
    : QWidget(parent)
    , m_background(std::move(background)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(0);
    // Icons are drawn for the pixel ratio the widget has at construction; they are not redrawn
    // later.
    const qreal ratio = devicePixelRatioF();
    QPushButton *report =
        entry(QString::fromLatin1(kReport), flagIcon(24, onSurface, ratio, true), onSurface);
    QPushButton *copy = entry(QString::fromLatin1(kCopy), copyIcon(24, onSurface, ratio), onSurface);
    column->addWidget(report);
    column->addWidget(copy);
    connect(report, &QPushButton::clicked, this, &RoomMessageSheet::reportChosen);
    connect(copy, &QPushButton::clicked, this, &RoomMessageSheet::copyChosen);
}

void RoomMessageSheet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The rounded rectangle reaches 16 pixels below the widget, so its bottom corners fall outside
    // and only the top two corners show round.
    shape.addRoundedRect(rect().adjusted(0, 0, 0, 16), 16, 16);
    painter.fillPath(shape, m_background);
}
