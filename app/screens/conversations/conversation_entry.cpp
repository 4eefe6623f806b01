/*
 * Turns a stored conversation document into a list row. `ConversationRow::from` reads its fields
 * leniently, and `ConversationEntry` lays out the avatar, the first name and a second line. That
 * line is either the last message with a relative time refreshed each minute, or a camera icon
 * with "photo". The unread flag decides both the "new" badge and the tint drawn in `paintEvent`,
 * and a left-button release inside the row emits `tapped`.
 */
#include "app/screens/conversations/conversation_entry.h"

#include "app/api/chat_keys.h"
#include "app/datas/document_fields.h"
#include "app/platform/field_value.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/core/relative_time.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace ChatKeys;
using vemora::toolkit::NetworkImageView;

namespace {

// Side of the avatar in pixels; it also sizes the image placeholder and, through `rect()`, the
// image view laid over the disc.
constexpr int kAvatarSide = 48;

// The other member's photo on a disc of the primary colour, which stays plain when the photo cannot
// be had.
class PhotoAvatar final : public QWidget {
public:
    // The image view is a child covering the whole widget. `paintEvent` draws the disc beneath it,
    // so the disc shows while the photo loads and stays when it fails.
    explicit PhotoAvatar(const QString &link) {
        setFixedSize(kAvatarSide, kAvatarSide);
        auto *photo = new NetworkImageView(this);
        photo->setCircle(true);
        photo->setPlaceholderSize({kAvatarSide, kAvatarSide});
        photo->setGeometry(rect());
        // The photo view is the connection's context, so the handler goes away with it. A failure
        // is only logged with its link.
        QObject::connect(photo, &NetworkImageView::stateChanged, photo,
                         [link](NetworkImageView::State state) {
                             if (state == NetworkImageView::State::Failed)
                                 qDebug().noquote() << QStringLiteral("Error loading photo: ") + link;
                         });
        // The URL is set after the failure handler is connected, so a failure reported during
        // `setUrl` is still logged.
        photo->setUrl(link);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawEllipse(rect());
    }
};

// What the other member wrote, on one line of the row.
QLabel *line(const QString &written, int pixelSize) {
    // The text is bounded by `MemberText::shown` with `kLineBound` before the label elides it to
    // its width.
    auto *label = new ElidedLabel(MemberText::shown(written, MemberText::kLineBound));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QWidget *textLine(const ConversationRow &row) {
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(line(row.lastMessage, 14));
    QLabel *time = styledText({}, 12);
    // The captured time never changes; each minute the label is rendered again against the new
    // now, so the text ages without the row being rebuilt.
    vemora::toolkit::refreshEachMinute(time, [time, then = row.time](const QDateTime &now) {
        time->setText(vemora::toolkit::relativeTime(then, now));
    });
    column->addWidget(time);
    return lines;
}

QWidget *photoLine(const AppLocalizations &texts) {
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new SvgIcon(QStringLiteral("camera_icon"),
                               {.width = 18, .height = 18, .colour = QPalette::Highlight}));
    row->addWidget(styledText(texts.translate(QStringLiteral("photo")), 14));
    row->addStretch();
    return line;
}

} // namespace

ConversationRow ConversationRow::from(const DocumentSnapshot &row) {
    const DocumentFields data(row.data());
    // A row without a timestamp shows the current time.
    const std::optional<Timestamp> time = data.optionalTimestamp(kTimestamp);
    return {
        .document = row.reference(),
        .peerId = data.textOr(kUserId),
        .firstName = data.textOr(kUserFullname).section(QLatin1Char(' '), 0, 0),
        .photoLink = data.textOr(kUserPhotoLink),
        .isText = data.textOr(kMessageType) == QLatin1String(kTypeText),
        .lastMessage = data.textOr(kLastMessage),
        .isRead = data.booleanOr(kMessageRead, false),
        .time = time ? time->toDateTime() : QDateTime::currentDateTime(),
    };
}

ConversationEntry::ConversationEntry(const ConversationRow &row, const AppLocalizations &texts,
                                     QWidget *parent)
    : QWidget(parent)
    , m_unread(!row.isRead) {
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(16);
    layout->addWidget(new PhotoAvatar(row.photoLink), 0, Qt::AlignVCenter);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(line(row.firstName, 18));
    middle->addWidget(row.isText ? textLine(row) : photoLine(texts));
    layout->addLayout(middle, 1);

    if (m_unread)
        layout->addWidget(new CustomBadge(texts.translate(QStringLiteral("new"))), 0, Qt::AlignVCenter);
}

// A read row paints nothing itself; an unread one is filled with the highlight colour at alpha 40
// out of 255.
void ConversationEntry::paintEvent(QPaintEvent *) {
    if (!m_unread)
        return;
    QPainter painter(this);
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(40);
    painter.fillRect(rect(), tint);
}

void ConversationEntry::mouseReleaseEvent(QMouseEvent *event) {
    // The release must land inside the row, so a press dragged out of it and released elsewhere
    // emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
