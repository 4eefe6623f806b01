#pragma once

#include "app/toolkit/route.h"

#include <QString>

#include <functional>

class QWidget;

// The shared modal dialogs. Each opens over the navigator of `context` and returns at once with the
// dialog's route; a tap outside closes it. A button with an action runs only that action (the caller
// closes the dialog when its flow says so); the positive button without one closes the dialog.
// `context` owns the actions: they run only while it exists, so an action may use its owner freely.
// Once the owner has gone (a screen closed under its dialog), a button only closes the dialog.

using DialogAction = std::function<void()>;

struct ErrorDialogOptions {
    DialogAction negativeAction;
    DialogAction positiveAction;
    QString positiveText;
    QString title;
};

struct ConfirmDialogOptions {
    DialogAction negativeAction;
    QString title;
};

struct InfoDialogOptions {
    QWidget *icon = nullptr; // replaces the default icon; the dialog takes it over
    DialogAction negativeAction;
    QString negativeText;
    DialogAction positiveAction;
    QString positiveText;
    QString title;
};

vemora::toolkit::RouteHandle successDialog(QWidget *context, const QString &message, DialogAction onOk);
vemora::toolkit::RouteHandle errorDialog(QWidget *context, const QString &message,
                                         ErrorDialogOptions options = {});
vemora::toolkit::RouteHandle confirmDialog(QWidget *context, const QString &message, DialogAction onOk,
                                           const QString &okText, ConfirmDialogOptions options = {});
vemora::toolkit::RouteHandle infoDialog(QWidget *context, const QString &message,
                                        InfoDialogOptions options = {});
