/*
 * Builds the two colour sets and turns a chosen set into what Qt widgets draw with: a palette for
 * the platform style and a style sheet for text fields, the top bar and scroll bars. fromSystem
 * picks a set from an environment variable or the system palette, and of finds the set provided
 * above a widget. applyTo installs the palette for the whole application and on the root, together
 * with the style sheet. installFonts sets the application font on its own, apart from any set.
 */
#include "app/toolkit/theme.h"

#include "app/toolkit/passing_wheel.h"
#include "app/toolkit/provider.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace vemora::toolkit {

namespace {

// The accent shared by both sets, and also the base of secondary at 30% opacity.
const QColor kPrimary(0xFF2884DF);

// Takes the colour by value, so the caller's colour is untouched; the opacity, from 0 to 1,
// replaces any alpha already there rather than scaling it.
QColor withAlpha(QColor colour, qreal opacity) {
    colour.setAlphaF(opacity);
    return colour;
}

// The ARGB form keeps the alpha, so translucent colours such as onSurfaceAt(0.6) keep their
// opacity in the style sheet.
QString css(const QColor &colour) {
    return colour.name(QColor::HexArgb);
}

} // namespace

// Here the surface is the accent itself, while the dark set uses the same dark grey for surface,
// card and top bar.
Theme Theme::light() {
    return Theme{.dark = false,
                 .primary = kPrimary,
                 .secondary = withAlpha(kPrimary, 0.3),
                 .surface = kPrimary,
                 .onPrimary = Qt::white,
                 .onSecondary = Qt::black,
                 .error = QColor(0xFFB00020),
                 .onError = Qt::white,
                 .onSurface = Qt::black,
                 .background = Qt::white,
                 .card = Qt::white,
                 .topBarBackground = Qt::white,
                 .topBarIcon = Qt::black,
                 .topBarTitle = QColor(0xDE000000),
                 .scrim = Qt::black};
}

// Text on the accent turns black here, where the light set puts white on it.
Theme Theme::darkTheme() {
    return Theme{.dark = true,
                 .primary = kPrimary,
                 .secondary = withAlpha(kPrimary, 0.3),
                 .surface = QColor(0xFF1E1E1E),
                 .onPrimary = Qt::black,
                 .onSecondary = Qt::black,
                 .error = QColor(0xFFCF6679),
                 .onError = Qt::black,
                 .onSurface = Qt::white,
                 .background = QColor(0xFF121212),
                 .card = QColor(0xFF1E1E1E),
                 .topBarBackground = QColor(0xFF1E1E1E),
                 .topBarIcon = Qt::white,
                 .topBarTitle = withAlpha(Qt::white, 0.87),
                 .scrim = Qt::black};
}

// Only the exact values "dark" and "light" count; any other value, or none, falls through to the
// palette test, where a window lightness below 128 on the 0–255 scale picks the dark set, e.g. a
// lightness of 30 gives darkTheme.
Theme Theme::fromSystem() {
    const QString asked = qEnvironmentVariable("VEMORA_THEME");
    if (asked == "dark")
        return darkTheme();
    if (asked == "light")
        return light();
    // Qt 6.4 has no colour-scheme hint; a dark system palette is what a dark appearance gives us.
    return QApplication::palette().color(QPalette::Window).lightness() < 128 ? darkTheme() : light();
}

// A view takes the set provided above it, found from context, not a global one.
const Theme &Theme::of(const QWidget *context) {
    return Provider::of<Theme>(context);
}

QColor Theme::onSurfaceAt(qreal opacity) const {
    return withAlpha(onSurface, opacity);
}

// Starts from a default QPalette, so roles not set here keep Qt's defaults; Base takes the page
// background rather than the card colour.
QPalette Theme::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::AlternateBase, card);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::PlaceholderText, onSurfaceAt(0.6));
    p.setColor(QPalette::Button, card);
    p.setColor(QPalette::ButtonText, onSurface);
    p.setColor(QPalette::Highlight, primary);
    // White in both sets, for selected text on the accent.
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::ToolTipBase, card);
    p.setColor(QPalette::ToolTipText, onSurface);
    // Disabled texts use the on-surface colour at 38%, dimmer than the 60% of placeholders.
    p.setColor(QPalette::Disabled, QPalette::Text, onSurfaceAt(0.38));
    p.setColor(QPalette::Disabled, QPalette::WindowText, onSurfaceAt(0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, onSurfaceAt(0.38));
    return p;
}

// The nine colours are filled by place: %1 text, %2 dimmed outline and field labels, %3 the focus
// accent, %4 the error outline and error text, %5 to %7 the top bar, and %8 and %9 the scroll
// handle at rest and under the pointer.
QString Theme::styleSheet() const {
    // Text fields: outlined, fully rounded, never filled; the outline takes the accent on focus and the
    // error colour when a field is marked invalid. Scroll bars: a thin rounded handle in the text colour,
    // which the platform style would draw in the card colour, invisible on the page.
    return QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit {
    background: transparent;
    color: %1;
    border: 1px solid %2;
    border-radius: 28px;
    min-height: 54px;
    padding: 0px 20px;
    font-size: 16px;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid %3; }
QLineEdit[invalid="true"], QPlainTextEdit[invalid="true"] { border: 2px solid %4; }
QLabel[role="fieldError"] { color: %4; font-size: 16px; padding-left: 20px; }
QLabel[role="fieldLabel"] { color: %2; font-size: 12px; padding-left: 20px; }
QWidget#TopBar { background: %5; }
QWidget#TopBar QLabel#TopBarTitle { color: %6; font-size: 18px; }
QToolButton#TopBarButton { border: none; background: transparent; color: %7; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; }
QScrollBar::handle { background: %8; border-radius: 3px; margin: 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %9; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)")
        .arg(css(onSurface), css(onSurfaceAt(0.6)), css(primary), css(error), css(topBarBackground),
             css(topBarTitle), css(topBarIcon), css(onSurfaceAt(0.5)), css(onSurfaceAt(0.7)));
}

void Theme::applyTo(QWidget *root) const {
    PassingWheel::install();
    // Under a style sheet, views take the application's palette rather than their parent's, so the
    // theme's palette has to be the application's too for every view to draw in it.
    QApplication::setPalette(palette());
    // The root gets the same palette as the application, so its own children agree with views that
    // take the application's.
    root->setPalette(palette());
    // The root then paints the Window colour, the page background, behind every view that does not
    // fill its own.
    root->setAutoFillBackground(true);
    // Set on the root, the sheet applies to every descendant; the object names TopBar, TopBarTitle
    // and TopBarButton and the invalid and role properties select its rules.
    root->setStyleSheet(styleSheet());
}

// The substitutions make glyphs that Noto Sans lacks come from the Thai and Khmer faces; the size
// is set in pixels rather than points.
void Theme::installFonts() {
    QFont::insertSubstitutions("Noto Sans", {"Noto Sans Thai", "Noto Sans Khmer"});
    QFont font("Noto Sans");
    font.setPixelSize(14);
    QApplication::setFont(font);
}

} // namespace vemora::toolkit
