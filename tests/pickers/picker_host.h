#pragma once

#include "app/toolkit/centred_area.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

namespace vemora::testing {

// A themed window with a navigator, as the program's root view gives the screens: what a picker is
// shown in.
class PickerHost {
public:
    explicit PickerHost(toolkit::Theme theme = toolkit::Theme::light(), QSize size = {420, 720})
        : m_theme(std::move(theme)) {
        m_theme.applyTo(&m_scope);
        m_scope.provide(&m_theme);
        navigator = new toolkit::Navigator(new QLabel(QStringLiteral("home")));
        auto *area = new toolkit::CentredArea;
        area->setChild(navigator);
        m_scope.setChild(area);
        m_scope.resize(size);
        m_scope.show();
        m_scope.activateWindow();
        (void)QTest::qWaitForWindowActive(&m_scope);
    }

    QWidget *window() { return &m_scope; }
    // Lets the work queued for the next turns of the loop run (and the layouts it asks for), and the
    // closed routes go.
    static void settle() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    toolkit::Navigator *navigator;

private:
    toolkit::Theme m_theme;
    toolkit::Provider m_scope;
};

} // namespace vemora::testing
