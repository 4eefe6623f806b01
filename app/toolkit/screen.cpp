#include "app/toolkit/screen.h"

#include "app/toolkit/navigator.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vemora::toolkit {

Screen::Screen(QWidget *parent)
    : ContextWidget(parent) {}

Navigator &Screen::navigator() const {
    return Navigator::of(this);
}

void Screen::setPage(QWidget *body, QWidget *appBar, Body fit) {
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    if (appBar) {
        page->addWidget(appBar);
        // Built while the screen is being shown: at once, so that the page is whole when the route hands
        // out the keyboard.
        appBar->show();
    }
    if (fit == Body::scrollsItself) {
        page->addWidget(body, 1);
        body->show();
    } else {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("screenScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The keyboard goes to the page's own controls; the wheel and the bar still scroll it.
        scroll->setFocusPolicy(Qt::NoFocus);
        // What the screen paints behind its content shows through.
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(body);
        // After setWidget, which would fill the body with the window colour.
        body->setAutoFillBackground(false);
        page->addWidget(scroll, 1);
        body->show();
        scroll->show();
    }
    // A layout made while its widget is being shown waits for the next turn of the event loop; until
    // then the body keeps the size of a widget made without a parent, wider than a narrow window, and
    // whatever the screen measures or shows meanwhile sees that width.
    page->activate();
}

} // namespace vemora::toolkit
