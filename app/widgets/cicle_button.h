#pragma once

#include <QColor>

#include <functional>

class QWidget;

// A circle filled with `colour` around `child`, `padding` on every side; a tap anywhere on it runs
// `onTap`.
QWidget *cicleButton(const QColor &colour, QWidget *child, std::function<void()> onTap, int padding);
