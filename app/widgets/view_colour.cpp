/*
 * A fixed colour is returned as it is; a role is looked up in the view's current palette.
 */
#include "app/widgets/view_colour.h"

#include <QWidget>

QColor resolveColour(const ViewColour &colour, const QWidget *view) {
    if (const auto *fixed = std::get_if<QColor>(&colour))
        return *fixed;
    return view->palette().color(std::get<QPalette::ColorRole>(colour));
}
