/*
 * Builds labels in a given pixel size, weight and colour; every builder goes through styleText,
 * which makes them plain text.
 */
#include "app/widgets/styled_text.h"

#include "app/widgets/wrapped_label.h"

void styleText(QLabel *label, int pixelSize, int weight, ViewColour colour) {
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    // A fixed colour goes into a style sheet as #AARRGGBB, which keeps its alpha. A palette role
    // becomes the foreground role instead and follows the label's palette.
    if (const auto *fixed = std::get_if<QColor>(&colour))
        label->setStyleSheet(QStringLiteral("color: %1;").arg(fixed->name(QColor::HexArgb)));
    else
        label->setForegroundRole(std::get<QPalette::ColorRole>(colour));
}

QLabel *styledText(const QString &text, int pixelSize, int weight, ViewColour colour) {
    auto *label = new QLabel;
    // Plain before the text is set: an automatic format would look for markup in it first.
    styleText(label, pixelSize, weight, colour);
    label->setText(text);
    return label;
}

QLabel *centredText(const QString &text, int pixelSize, int weight, ViewColour colour) {
    QLabel *label = styledText(text, pixelSize, weight, colour);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

WrappedLabel *wrappedText(const QString &text, int pixelSize, int weight, ViewColour colour) {
    auto *label = new WrappedLabel(text);
    styleText(label, pixelSize, weight, colour);
    return label;
}
