#pragma once

#include "app/widgets/wrapped_text.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace vemora::toolkit {
class NetworkImageView;
}

// What one row of the chat shows.
struct ChatMessageFields {
    bool isUserSender = false;
    QString senderPhotoLink;
    bool isImage = false;
    QString messageImgLink;
    QString messageText;
    QString relativeTime;
};

// The colours of the rows, taken from the theme once for the whole list.
struct ChatMessageLook {
    QColor ownBubble;
    QColor ownText;
    QColor peerBubble;
    QColor peerText;
    QColor time;
    QColor avatar;
};

// One message: the sender's round avatar on their side (the peer's at the left, the member's own at the
// right), the bubble with the text or the picture, and the relative time below it. Drawn by itself, so
// that a long chat builds its rows quickly as they scroll into view.
class ChatMessage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSide = 200;

    ChatMessage(ChatMessageFields fields, ChatMessageLook look, QWidget *parent = nullptr);

    const ChatMessageFields &fields() const { return m_fields; }
    // The message's text as the bubble shows it.
    const QString &shownText() const { return m_text.text(); }
    void setRelativeTime(const QString &phrase);
    vemora::toolkit::NetworkImageView *picture() const { return m_picture; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The picture was tapped; it opens whole.
    void pictureTapped(const QString &link);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Geometry {
        QRect avatar;
        QRect bubble;
        QRect content; // the text, or the picture
        QRect time;
        int height = 0;
    };
    Geometry geometryFor(int width) const;

    ChatMessageFields m_fields;
    ChatMessageLook m_look;
    QFont m_timeFont;
    // The message as shown: bounded, set apart in its own direction, and broken into lines once a width.
    WrappedText m_text;
    vemora::toolkit::NetworkImageView *m_avatar;
    vemora::toolkit::NetworkImageView *m_picture = nullptr;
};
