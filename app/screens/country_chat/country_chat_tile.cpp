/*
 * Draws one country room as a tappable grid card: a diagonal gradient chosen by country, a large
 * faded flag cut off at the corner, a small flag, the room name one word per line, and a Live Chat
 * chip. The drawing goes into a shared pixmap keyed by country, name and font, and each paint
 * copies that pixmap. A left-button release inside the card calls the tap callback.
 */
#include "app/screens/country_chat/country_chat_tile.h"

#include "app/toolkit/drawn_pixmap.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Added to an upper-case ASCII letter, gives its regional indicator symbol: 'T' (84) becomes
// 127481 and 'H' (72) becomes 127469, and the pair shows as a flag.
constexpr char32_t kRegionalIndicatorOffset = 127397;
constexpr qreal kCornerRadius = 16;
constexpr int kPadding = 14;

// Looked up with the upper-cased code; codes not listed fall back to the pair in _gradientColors.
const QHash<QString, std::pair<QColor, QColor>> &gradientTable() {
    static const QHash<QString, std::pair<QColor, QColor>> table{
        {"TH", {QColor(0xFF6C2BD9), QColor(0xFFFF6B6B)}}, {"VN", {QColor(0xFFDA291C), QColor(0xFFFFD100)}},
        {"KH", {QColor(0xFF032EA1), QColor(0xFFE00034)}}, {"AU", {QColor(0xFF00008B), QColor(0xFFFFD700)}},
        {"GB", {QColor(0xFF012169), QColor(0xFFC8102E)}}, {"US", {QColor(0xFF3B5998), QColor(0xFFE63946)}},
        {"JP", {QColor(0xFFBC002D), QColor(0xFFFFF9C4)}}, {"KR", {QColor(0xFF003478), QColor(0xFFE60012)}},
        {"CN", {QColor(0xFFDE2910), QColor(0xFFFFDE00)}}, {"IN", {QColor(0xFFFF9933), QColor(0xFF138808)}},
        {"DE", {QColor(0xFFDD0000), QColor(0xFFFFCC00)}}, {"FR", {QColor(0xFF002395), QColor(0xFFED2939)}},
    };
    return table;
}

// Takes the font by value, so the widget's own font stays unchanged.
QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

CountryChatTile::CountryChatTile(QString countryCode, QString roomName, std::function<void()> onTap,
                                 QWidget *parent)
    : QWidget(parent)
    , m_countryCode(std::move(countryCode))
    , m_roomName(std::move(roomName))
    , m_onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_roomName);
}

QString CountryChatTile::_flagEmoji(const QString &countryCode) {
    // Codes that are not exactly two characters long show a globe instead of a flag.
    if (countryCode.size() != 2)
        return QStringLiteral("🌍");
    const QString upper = countryCode.toUpper();
    const char32_t symbols[] = {upper.at(0).unicode() + kRegionalIndicatorOffset,
                                upper.at(1).unicode() + kRegionalIndicatorOffset};
    return QString::fromUcs4(symbols, 2);
}

std::pair<QColor, QColor> CountryChatTile::_gradientColors(const QString &countryCode) {
    return gradientTable().value(countryCode.toUpper(), {QColor(0xFF2884DF), QColor(0xFF9C27B0)});
}

void CountryChatTile::paintEvent(QPaintEvent *) {
    // Drawn once for its room, size and font and then copied: the large flag and the gradient cost much
    // in each frame of the grid's scroll, and the cell is made again each time it comes back into view.
    const QString key =
        QStringLiteral("country-chat-tile:%1:%2:%3").arg(m_countryCode, m_roomName, font().key());
    QPainter(this).drawPixmap(
        0, 0, vemora::toolkit::sharedDrawnPixmap(key, size(), devicePixelRatioF(), [this](QPainter &painter) {
            paintTile(painter);
        }));
}

void CountryChatTile::paintTile(QPainter &painter) const {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath card;
    card.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    // Clipping to the rounded card keeps the gradient and the oversized flag inside its corners.
    painter.setClipPath(card);

    const auto [first, second] = _gradientColors(m_countryCode);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    painter.fillPath(card, gradient);

    const QString flag = _flagEmoji(m_countryCode);
    // The large faded flag, partly cut off by the bottom-right corner.
    painter.setOpacity(0.2);
    painter.setFont(sized(font(), 80));
    // The 120-pixel box starts 80 pixels from the right and 90 from the bottom, so the glyph runs
    // past both edges and the clip cuts it.
    painter.drawText(QRect(width() - 80, height() - 90, 120, 120), Qt::AlignLeft | Qt::AlignTop, flag);
    painter.setOpacity(1);

    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    painter.setFont(sized(font(), 28));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, flag);

    // From the bottom up: the chip, then the name above it, one word a line.
    const QFont chipFont = sized(font(), 11, QFont::DemiBold);
    const QString chipText = QStringLiteral("Live Chat");
    const QFontMetrics chipMetrics(chipFont);
    // The chip sits on the inner bottom edge; it is 6 pixels taller than the text and 16 wider, 8
    // on each side.
    const QRect chip(inner.left(), inner.bottom() - chipMetrics.height() - 6,
                     chipMetrics.horizontalAdvance(chipText) + 16, chipMetrics.height() + 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 64));
    // A radius of half the height gives the chip round ends.
    painter.drawRoundedRect(chip, chip.height() / 2.0, chip.height() / 2.0);
    painter.setPen(Qt::white);
    painter.setFont(chipFont);
    painter.drawText(chip, Qt::AlignCenter, chipText);

    const QFont nameFont = sized(font(), 17, QFont::Bold);
    painter.setFont(nameFont);
    // "United Kingdom" becomes two lines; bottom alignment keeps the last line just above the
    // chip.
    const QString name = QString(m_roomName).replace(QLatin1Char(' '), QLatin1Char('\n'));
    const QRect nameArea(inner.left(), inner.top(), inner.width(), chip.top() - 6 - inner.top());
    painter.drawText(nameArea, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, name);
}

void CountryChatTile::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the card, after a drag off it, is ignored, and so is a card with no
    // callback.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}
