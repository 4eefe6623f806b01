#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace vemora::toolkit {

// The colours every view takes its look from; one light and one dark set, chosen when the root view is
// built.
struct Theme {
    bool dark = false;
    QColor primary;
    QColor secondary;
    QColor surface;
    QColor onPrimary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor onSurface;
    QColor background;
    QColor card;
    QColor topBarBackground;
    QColor topBarIcon;
    QColor topBarTitle;
    // The dark shade laid over a picture so that white text reads on it, in either theme.
    QColor scrim;
    // Message bars and feedback dialogs: red for refusals and errors, green for success, in both sets.
    struct Feedback {
        QColor error = QColor(0xFFF44336);
        QColor success = QColor(0xFF4CAF50);
    } feedback;

    static Theme light();
    static Theme darkTheme();
    // Dark when the environment asks for it (VEMORA_THEME=dark|light) or, otherwise, when the system
    // palette's window colour is dark.
    static Theme fromSystem();
    static const Theme &of(const QWidget *context);

    // The on-surface colour at `opacity`, used for secondary texts and icons.
    QColor onSurfaceAt(qreal opacity) const;
    QPalette palette() const;
    QString styleSheet() const;
    // Palette and style sheet on `root`, so that every view below it draws in this theme, and the
    // behaviour every view shares (the wheel over drop-downs and sliders).
    void applyTo(QWidget *root) const;

    // The application font: Noto Sans, falling back to the Noto faces that shape Thai and Khmer.
    static void installFonts();
};

} // namespace vemora::toolkit
