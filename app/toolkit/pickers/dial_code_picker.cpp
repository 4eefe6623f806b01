/*
 * A flat button that shows a region's "+N" code. A click pushes a CountrySelectDialog as a dialog
 * route on the enclosing Navigator. The region chosen there is applied through setRegion, and then
 * that route is removed.
 */
#include "app/toolkit/pickers/dial_code_picker.h"

#include "app/toolkit/navigator.h"
#include "app/toolkit/pickers/calling_codes.h"
#include "app/toolkit/pickers/country_select_dialog.h"
#include "app/toolkit/theme.h"

namespace vemora::toolkit {

DialCodePicker::DialCodePicker(const QString &initialRegion, QWidget *parent)
    : QPushButton(parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setRegion(initialRegion);
    connect(this, &QPushButton::clicked, this, &DialCodePicker::openDialog);
}

void DialCodePicker::setRegion(const QString &region) {
    const CallingCountry *country = callingCountry(region);
    // An unknown region is ignored, keeping the previous code and text. Setting the current region
    // again emits nothing.
    if (!country || region == m_region)
        return;
    m_region = region;
    setText(country->dialCode());
    emit dialCodeChanged(dialCode());
}

void DialCodePicker::showEvent(QShowEvent *) {
    // The theme is known once the button sits in the view tree.
    setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px 8px; font-size: 16px; color: %1; }")
            .arg(Theme::of(this).onSurface.name()));
}

void DialCodePicker::openDialog() {
    // Keeps a second click from stacking another dialog while one is still open.
    if (m_dialog.isActive())
        return;
    auto *dialog = new CountrySelectDialog;
    connect(dialog, &CountrySelectDialog::countryChosen, this, [this](const QString &region) {
        setRegion(region);
        Navigator::of(this).removeRoute(m_dialog);
    });
    m_dialog = Navigator::of(this).push(dialog, RouteOptions::dialog());
}

} // namespace vemora::toolkit
