#include "app/toolkit/drop_down_wheel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

namespace vemora::toolkit {

void DropDownWheel::install() {
    if (qApp->findChild<DropDownWheel *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new DropDownWheel(qApp));
}

bool DropDownWheel::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *dropDown = qobject_cast<QComboBox *>(watched);
    if (!dropDown || dropDown->view()->isVisible())
        return false;
    // Left unused, the wheel goes on to the views around the drop-down, up to the page that scrolls.
    event->ignore();
    return true;
}

} // namespace vemora::toolkit
