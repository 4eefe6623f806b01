/*
 * Wraps a column in a frameless scroll area. Stretches above and below the column centre it
 * vertically while the viewport is taller than the column; when it is shorter, the area scrolls
 * vertically only.
 */
#include "app/widgets/centred_scroll_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea *centredScrollPage(QWidget *column) {
    auto *body = new QWidget;
    auto *centring = new QVBoxLayout(body);
    centring->setContentsMargins(20, 20, 20, 20);
    centring->addStretch();
    centring->addWidget(column);
    centring->addStretch();
    auto *scroll = new QScrollArea;
    // Resizable, so the body is sized to the viewport and the stretches have height to share out;
    // sideways scrolling is turned off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    return scroll;
}
