#include "app/toolkit/centred_area.h"

namespace vemora::toolkit {

CentredArea::CentredArea(QWidget *parent)
    : QWidget(parent) {}

void CentredArea::setChild(QWidget *child) {
    m_child = child;
    child->setParent(this);
    resizeEvent(nullptr);
    child->show();
}

void CentredArea::resizeEvent(QResizeEvent *) {
    if (!m_child)
        return;
    const int width = std::min(kMaxWidth, this->width());
    m_child->setGeometry((this->width() - width) / 2, 0, width, height());
}

} // namespace vemora::toolkit
