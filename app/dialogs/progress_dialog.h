#pragma once

#include "app/toolkit/route.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

// The modal "working" dialog a screen shows around slow work; a screen keeps one and reuses it.
class ProgressDialog {
public:
    ProgressDialog(QWidget *context, bool isDismissible)
        : m_context(context)
        , m_isDismissible(isDismissible) {}

    // Opens the dialog over the navigator of the context and gives true 200 ms later, so that the
    // awaiting caller starts its work with the dialog on screen. False when it cannot be opened.
    QCoro::Task<bool> show(QString text);
    // Closes the dialog this object opened, never another route; nothing when it has already gone.
    bool hide();

private:
    QWidget *_dialog(const QString &text) const;

    QPointer<QWidget> m_context;
    bool m_isDismissible;
    vemora::toolkit::RouteHandle m_route;
};
