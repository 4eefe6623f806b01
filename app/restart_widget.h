#pragma once

#include "app/toolkit/restart_scope.h"

// The root of the view tree: restarting it drops every screen, dialog, the navigator and the
// translation table and builds `child` again; the models live outside and keep their state.
class RestartWidget : public vemora::toolkit::RestartScope {
    Q_OBJECT
public:
    explicit RestartWidget(Builder child, QWidget *parent = nullptr);

    // Rebuilds the tree of the nearest RestartWidget above `context`; nothing when there is none.
    static void restartApp(const QWidget *context);
};
