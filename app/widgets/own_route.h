#pragma once

class QWidget;

// Closes the route that holds `view` (a sheet, a dialog, a screen), never another one; nothing when
// `view` stands in no route.
void closeOwnRoute(const QWidget *view);
