/*
 * Test application whose entry point hosts a single labelled root view.
 */
#include "engine/app_entry.h"
#include "engine/view_controller.h"

#include <QLabel>

VEMORA_APP_ENTRY {
    auto *root = new QLabel(QStringLiteral("fake app"));
    root->setObjectName(QStringLiteral("fakeRoot"));
    engine::runApp(root);
}
