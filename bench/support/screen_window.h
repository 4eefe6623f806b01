#pragma once

#include "app/models/outbox.h"
#include "app/models/user_model.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/translation_table.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"

#include <QVBoxLayout>
#include <QWidget>

namespace vemora::bench {

// The providers a screen finds above it (the member's model and the outbox among them), and a shown window at
// the centred area's width; screens are added to `layout`.
struct ScreenWindow {
    toolkit::Theme theme = toolkit::Theme::light();
    AppLocalizations texts;
    Outbox outbox;
    toolkit::Provider root;
    QVBoxLayout *layout;

    ScreenWindow() {
        texts.setlang("en");
        theme.applyTo(&root);
        root.provide<toolkit::Theme>(&theme);
        root.provide<AppLocalizations>(&texts);
        root.provide<toolkit::TranslationTable>(&texts);
        root.provide<UserModel>(&UserModel::instance());
        root.provide<Outbox>(&outbox);
        auto *area = new QWidget;
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        root.setChild(area);
        root.resize(500, 850);
        root.show();
    }
};

} // namespace vemora::bench
