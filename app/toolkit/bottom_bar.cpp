#include "app/toolkit/bottom_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vemora::toolkit {

BottomBar::BottomBar(QWidget *area)
    : QWidget(area)
    , m_label(new QLabel(this)) {
    m_label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);
    area->installEventFilter(this);
    hide();
}

void BottomBar::showBar(const MessageBar &bar) {
    m_background = bar.background;
    m_label->setText(bar.text);
    QFont font = m_label->font();
    font.setPixelSize(bar.textSize);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(bar.textColour.name()));
    place();
    show();
    raise();
}

QString BottomBar::visibleText() const {
    return isHidden() ? QString() : m_label->text();
}

void BottomBar::place() {
    QWidget *area = parentWidget();
    const int height = hasHeightForWidth() ? heightForWidth(area->width()) : sizeHint().height();
    setGeometry(0, area->height() - height, area->width(), height);
}

bool BottomBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

void BottomBar::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), m_background);
}

} // namespace vemora::toolkit
