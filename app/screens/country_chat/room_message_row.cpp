/*
 * Builds the widget of one room message and the placeholder for a hidden one. RoomMessageRow sets
 * the SenderAvatar beside a column holding the elided sender name, a Bubble with the text, and a
 * relative-time label refreshed each minute. A single-shot timer turns a left press held
 * kLongPress milliseconds away from the avatar into longPressed. A left release on the avatar
 * while no hold is running becomes avatarTapped, and the secondary button raises longPressed at
 * once. HiddenMessageRow shows only a grey icon and an italic notice.
 */
#include "app/screens/country_chat/room_message_row.h"

#include "app/toolkit/core/member_text.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/drawn_icons.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/wrapped_label.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarRadius = 18;
const QColor kAvatarColour(0xFF2884DF);

void sized(QLabel *label, int pixelSize, QFont::Weight weight) {
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
}

// Plain text format, so the label never reads its content as rich text.
QLabel *text(const QString &content, int pixelSize, QFont::Weight weight, const QColor &colour) {
    auto *label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    sized(label, pixelSize, weight);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The sender's picture in a circle, or the first letter of their name on the avatar colour.
class SenderAvatar : public QWidget {
public:
    SenderAvatar(const QString &photoLink, const QString &name, QWidget *parent)
        : QWidget(parent)
        , m_initial(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()) {
        setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("avatar"));
        // With no link, only the painted circle and initial show.
        if (photoLink.isEmpty())
            return;
        auto *photo = new vemora::toolkit::NetworkImageView(this);
        photo->setCircle(true);
        photo->setPlaceholderSize(size());
        photo->setGeometry(rect());
        // The photo lets clicks through to the avatar, which does not handle them, so they reach
        // the row's handlers. Those handlers test the avatar's geometry to tell a tap on it from a
        // press on the row.
        photo->setAttribute(Qt::WA_TransparentForMouseEvents);
        photo->setUrl(photoLink);
    }
    QString initial() const { return m_initial; }

protected:
    // The circle and initial are always painted; a photo, once loaded, covers them as a child
    // widget.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAvatarColour);
        painter.drawEllipse(rect());
        QFont font = painter.font();
        font.setPixelSize(16);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_initial);
    }

private:
    QString m_initial;
};

// The text on a rounded tone.
class Bubble : public WrappedLabel {
public:
    Bubble(const QString &content, const QColor &textColour, const QColor &tone)
        : WrappedLabel(content)
        , m_tone(tone) {
        setContentsMargins(12, 8, 12, 8);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, textColour);
        setPalette(colours);
        QFont font = this->font();
        font.setPixelSize(15);
        setFont(font);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_tone);
            painter.drawRoundedRect(rect(), 14, 14);
        }
        WrappedLabel::paintEvent(event);
    }

private:
    QColor m_tone;
};

} // namespace

RoomMessageRow::RoomMessageRow(const RoomMessage &message, bool mine, const QDateTime &sentAt,
                               const RoomRowLook &look, QWidget *parent)
    : QWidget(parent) {
    QColor tone = look.primary;
    // The member's own bubbles use the primary colour at 15% opacity; other members' bubbles use
    // the pale surface.
    tone.setAlphaF(0.15);
    const QColor textColour = mine ? look.primary : look.onSurface;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_avatar = new SenderAvatar(message.senderPhotoLink, message.senderName, this);
    row->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    // A sender's name is theirs to choose, and so is the length of what they stored.
    auto *name = new ElidedLabel(MemberText::shown(message.senderName, MemberText::kLineBound), textColour);
    sized(name, 12, QFont::DemiBold);
    column->addWidget(name);
    auto *bubbleRow = new QHBoxLayout;
    bubbleRow->addWidget(new Bubble(MemberText::shown(message.text, MemberText::kPassageBound), textColour,
                                    mine ? tone : look.paleSurface));
    // The stretch after the bubble lets a short message's bubble hug its text instead of filling
    // the column's width.
    bubbleRow->addStretch(1);
    column->addLayout(bubbleRow);
    QLabel *ago = text({}, 11, QFont::Normal, look.grey);
    // The sent time is captured by value, and each refresh works out the text again against the
    // current time.
    vemora::toolkit::refreshEachMinute(ago, [ago, sentAt](const QDateTime &now) {
        ago->setText(vemora::toolkit::relativeTime(sentAt, now));
    });
    column->addWidget(ago);
    row->addLayout(column, 1);

    m_hold.setSingleShot(true);
    // If no release stops it within 500 milliseconds, it fires longPressed once.
    m_hold.setInterval(kLongPress);
    connect(&m_hold, &QTimer::timeout, this, &RoomMessageRow::longPressed);
}

void RoomMessageRow::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A press on the avatar starts no hold, so that its release can count as a tap.
    if (m_avatar->geometry().contains(event->position().toPoint()))
        return;
    m_hold.start();
}

void RoomMessageRow::mouseReleaseEvent(QMouseEvent *event) {
    const bool onAvatar = m_avatar->geometry().contains(event->position().toPoint());
    // Read before stopping: a timer still running means the release came before the hold fired.
    const bool wasHolding = m_hold.isActive();
    m_hold.stop();
    if (event->button() == Qt::LeftButton && onAvatar && !wasHolding)
        emit avatarTapped();
}

void RoomMessageRow::contextMenuEvent(QContextMenuEvent *event) {
    // The desktop's way of holding a press: the secondary button.
    event->accept();
    emit longPressed();
}

HiddenMessageRow::HiddenMessageRow(const RoomRowLook &look, QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto *icon = new QLabel;
    icon->setPixmap(hiddenIcon(18, look.grey, devicePixelRatioF()));
    row->addWidget(icon);
    QLabel *label = text(QString::fromLatin1(kText), 13, QFont::Normal, look.grey);
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    row->addWidget(label, 1);
}
