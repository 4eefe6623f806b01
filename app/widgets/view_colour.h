#pragma once

#include <QColor>
#include <QPalette>

#include <variant>

class QWidget;

// A colour fixed by the caller, or a role of the palette the theme hands down (WindowText for the
// on-surface colour, Highlight for the primary colour), so that a view takes the theme of the tree it
// stands in without looking it up when it is made.
using ViewColour = std::variant<QPalette::ColorRole, QColor>;

// The colour `colour` is for `view`, where it stands now.
QColor resolveColour(const ViewColour &colour, const QWidget *view);
