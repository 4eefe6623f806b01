#include "app/widgets/styled_text.h"

QLabel *styledText(const QString &text, int pixelSize, int weight, ViewColour colour) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    if (const auto *fixed = std::get_if<QColor>(&colour))
        label->setStyleSheet(QStringLiteral("color: %1;").arg(fixed->name(QColor::HexArgb)));
    else
        label->setForegroundRole(std::get<QPalette::ColorRole>(colour));
    return label;
}

QLabel *centredText(const QString &text, int pixelSize, int weight, ViewColour colour) {
    QLabel *label = styledText(text, pixelSize, weight, colour);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
