#include "app/toolkit/restart_scope.h"

#include "app/toolkit/provider.h"

namespace vemora::toolkit {

RestartScope::RestartScope(Builder builder, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder)) {
    build();
}

void RestartScope::restart(const QWidget *context) {
    auto *scope = nearestAncestor<RestartScope>(context);
    if (!scope)
        return;
    // The caller usually sits inside the old tree: it is hidden now and deleted once the current event
    // has been handled.
    QWidget *old = scope->m_child;
    old->hide();
    old->deleteLater();
    scope->build();
    emit scope->restarted();
}

void RestartScope::build() {
    m_key = QUuid::createUuid();
    m_child = m_builder();
    m_child->setParent(this);
    m_child->setGeometry(rect());
    m_child->show();
}

void RestartScope::resizeEvent(QResizeEvent *) {
    if (m_child)
        m_child->setGeometry(rect());
}

} // namespace vemora::toolkit
