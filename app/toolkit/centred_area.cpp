#include "app/toolkit/centred_area.h"

#include "app/toolkit/navigator.h"

#include <QMouseEvent>
#include <QPainter>

namespace vemora::toolkit {

CentredArea::CentredArea(QWidget *parent)
    : QWidget(parent) {}

void CentredArea::setChild(QWidget *child) {
    m_child = child;
    child->setParent(this);
    resizeEvent(nullptr);
    follow(child);
    for (QObject *grandchild : child->children())
        follow(grandchild);
    child->installEventFilter(this);
    child->show();
}

void CentredArea::follow(QObject *candidate) {
    auto *navigator = qobject_cast<Navigator *>(candidate);
    if (!navigator || m_navigator)
        return;
    m_navigator = navigator;
    connect(navigator, &Navigator::stackChanged, this, qOverload<>(&QWidget::update));
    update();
}

int CentredArea::modalLayers() const {
    return m_navigator ? m_navigator->modalsOnTop() : 0;
}

void CentredArea::resizeEvent(QResizeEvent *) {
    if (!m_child)
        return;
    const int width = std::min(kMaxWidth, this->width());
    m_child->setGeometry((this->width() - width) / 2, 0, width, height());
}

void CentredArea::paintEvent(QPaintEvent *) {
    // Each modal route darkens its own column; the sides take the same shade, layer for layer.
    const int layers = modalLayers();
    if (!m_child || layers == 0)
        return;
    QPainter painter(this);
    const QRect column = m_child->geometry();
    const QRect left(0, 0, column.left(), height());
    const QRect right(column.right() + 1, 0, width() - column.right() - 1, height());
    for (int layer = 0; layer < layers; ++layer) {
        painter.fillRect(left, Route::barrierColour());
        painter.fillRect(right, Route::barrierColour());
    }
}

void CentredArea::mousePressEvent(QMouseEvent *event) {
    if (modalLayers() == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Going back closes the top modal exactly when a tap on its barrier would.
    m_navigator->maybePop();
}

bool CentredArea::eventFilter(QObject *watched, QEvent *event) {
    // The navigator may join the child after the child has joined this area.
    if (watched == m_child && event->type() == QEvent::ChildAdded)
        follow(static_cast<QChildEvent *>(event)->child());
    return QWidget::eventFilter(watched, event);
}

} // namespace vemora::toolkit
