#include "engine/app_entry.h"
#include "engine/view_controller.h"

#include <QHBoxLayout>
#include <QWidget>

// Until the application's own start-up is in place, the library shows an empty root view: the
// centred area, at most 500 pixels wide, in which every screen will lie.
VEMORA_APP_ENTRY {
    auto *root = new QWidget;
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("centredArea"));
    area->setMaximumWidth(500);
    area->setAutoFillBackground(true);
    layout->addWidget(area);
    engine::runApp(root);
}
