#include "app/toolkit/passing_wheel.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

namespace vemora::toolkit {
namespace {

bool passesTheWheelOn(QObject *watched) {
    if (const auto *dropDown = qobject_cast<QComboBox *>(watched))
        return !dropDown->view()->isVisible();
    return qobject_cast<QAbstractSlider *>(watched) && !qobject_cast<QScrollBar *>(watched);
}

} // namespace

void PassingWheel::install() {
    if (qApp->findChild<PassingWheel *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new PassingWheel(qApp));
}

bool PassingWheel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Wheel || !passesTheWheelOn(watched))
        return false;
    // Left unused, the wheel goes on to the views around the control, up to the page that scrolls.
    event->ignore();
    return true;
}

} // namespace vemora::toolkit
