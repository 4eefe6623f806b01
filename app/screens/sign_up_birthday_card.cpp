#include "app/screens/sign_up_birthday_card.h"

#include "app/screens/sign_up_drop_down_arrow.h"
#include "app/widgets/svg_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kHeight = 56;

QColor onSurfaceAt(const QWidget *view, qreal opacity) {
    QColor colour = view->palette().color(QPalette::WindowText);
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace

SignUpBirthdayCard::SignUpBirthdayCard(QWidget *parent)
    : QAbstractButton(parent)
    , m_label(new QLabel)
    , m_arrow(new QLabel) {
    setObjectName(QStringLiteral("birthdayCard"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new SvgIcon(QStringLiteral("calendar_icon")));
    QFont font = m_label->font();
    font.setPixelSize(16);
    m_label->setFont(font);
    row->addWidget(m_label, 1);
    // Sized now: the arrow itself is drawn once the theme's colours are known.
    m_arrow->setFixedSize(24, 24);
    row->addWidget(m_arrow);
}

void SignUpBirthdayCard::setLabel(const QString &label) {
    m_label->setText(label);
}

void SignUpBirthdayCard::showEvent(QShowEvent *) {
    // The arrow takes the colours of the tree the card stands in.
    m_arrow->setPixmap(signUpDropDownArrow(onSurfaceAt(this, 0.6), devicePixelRatioF()));
}

void SignUpBirthdayCard::paintEvent(QPaintEvent *) {
    // The edge is the divider colour: the on-surface colour at 12 %.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(onSurfaceAt(this, hasFocus() ? 0.6 : 0.12), 1));
    painter.setBrush(isDown() ? onSurfaceAt(this, 0.04) : QColor(Qt::transparent));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}
