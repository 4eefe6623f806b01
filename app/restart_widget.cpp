/*
 * Finds the nearest RestartWidget above a widget and asks its RestartScope base to rebuild that
 * tree.
 */
#include "app/restart_widget.h"

#include "app/toolkit/provider.h"

RestartWidget::RestartWidget(Builder child, QWidget *parent)
    : RestartScope(std::move(child), parent) {}

void RestartWidget::restartApp(const QWidget *context) {
    if (auto *widget = vemora::toolkit::nearestAncestor<RestartWidget>(context))
        RestartScope::restart(widget);
}
