/*
 * Wraps a QComboBox as a validated form field. Entries go in as labels with their stored values as
 * item data, and a painted arrow label sits over the box's button. A hidden label under the box
 * carries the error. validate() runs the Options validator on value(), shows or hides the error,
 * and flips the box's invalid property, which the style sheet turns into an error-coloured border.
 * Once the error has shown, each activation validates again before chosen is emitted.
 */
#include "app/screens/sign_up_gender_field.h"

#include "app/screens/sign_up_drop_down_arrow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using vemora::toolkit::Theme;

namespace {

QString dropDownStyle(const Theme &theme) {
    const auto css = [](const QColor &colour) { return colour.name(QColor::HexArgb); };
    // The arrow is our own, shown over the drop-down's button.
    return QStringLiteral("QComboBox { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 28px; min-height: 54px; padding: 0px 20px; font-size: 16px; }"
                          "QComboBox:focus { border: 2px solid %3; }"
                          "QComboBox[invalid=\"true\"] { border: 2px solid %4; }"
                          "QComboBox::drop-down { border: none; width: 48px; }"
                          "QComboBox::down-arrow { image: none; }"
                          "QComboBox QAbstractItemView { background: %5; color: %1; font-size: 16px; }")
        .arg(css(theme.onSurface), css(theme.onSurfaceAt(0.6)), css(theme.primary), css(theme.error),
             css(theme.card));
}

} // namespace

SignUpGenderField::SignUpGenderField(Options options, const Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_dropDown(new QComboBox)
    , m_error(new QLabel) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_dropDown->setObjectName(QStringLiteral("genderDropDown"));
    m_dropDown->setCursor(Qt::PointingHandCursor);
    for (const Entry &entry : m_options.entries)
        m_dropDown->addItem(entry.label, entry.value);
    m_dropDown->setPlaceholderText(m_options.hint);
    // Index -1 shows the placeholder hint, and value() gives no value until the member picks.
    m_dropDown->setCurrentIndex(-1);
    m_dropDown->setStyleSheet(dropDownStyle(theme));
    auto *arrow = new QLabel;
    // Clicks pass through the arrow to the box under it, so the arrow opens the menu like the
    // box's own button.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setPixmap(signUpDropDownArrow(theme.onSurfaceAt(0.6), m_dropDown->devicePixelRatioF()));
    // A layout set on the box itself pushes the arrow to the box's right edge, 12 pixels in.
    auto *arrowRow = new QHBoxLayout(m_dropDown);
    arrowRow->setContentsMargins(0, 0, 12, 0);
    arrowRow->addStretch();
    arrowRow->addWidget(arrow);
    // activated fires only for the member's picks, not for setCurrentIndex calls.
    connect(m_dropDown, &QComboBox::activated, this, [this](int index) {
        // A choice made after the error showed is checked at once, so a fitting one clears it.
        if (!m_error->isHidden())
            validate();
        emit chosen(m_dropDown->itemData(index).toString());
    });
    column->addWidget(m_dropDown);

    m_error->setProperty("role", "fieldError");
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
}

std::optional<QString> SignUpGenderField::value() const {
    if (m_dropDown->currentIndex() < 0)
        return std::nullopt;
    return m_dropDown->currentData().toString();
}

bool SignUpGenderField::validate() {
    // Without a validator, every value passes.
    const std::optional<QString> error = m_options.validator ? m_options.validator(value()) : std::nullopt;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_dropDown->setProperty("invalid", error.has_value());
    // Style sheet property selectors are not re-read when a property changes. So the box is
    // unpolished and polished again to take up the new border.
    m_dropDown->style()->unpolish(m_dropDown);
    m_dropDown->style()->polish(m_dropDown);
    return !error;
}

QString SignUpGenderField::errorText() const {
    return m_error->isVisible() ? m_error->text() : QString();
}
