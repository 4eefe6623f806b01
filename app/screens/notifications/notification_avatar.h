#pragma once

#include <QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vemora::toolkit {
class NetworkImageView;
}

// The round picture of a notice's sender. Until the sender's photo link is known, and when it cannot
// be, a white disc shows the placeholder picture; with a link the photo shows on the primary colour,
// which is all that is left when the photo cannot be had.
class NotificationAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 50;

    NotificationAvatar(QColor primary, QWidget *parent = nullptr);

    // Looks the sender's photo link up again; an answer to an earlier look-up changes nothing.
    void lookUp(const QString &senderId, const QString &placeholderAsset);
    bool showsPlaceholder() const { return !m_hasLink; }
    QString link() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<> answer(QPointer<NotificationAvatar> avatar, quint64 ticket,
                                QCoro::Task<QString> lookUp);
    void showLink(const QString &link);

    QColor m_primary;
    QPixmap m_placeholder;
    vemora::toolkit::NetworkImageView *m_picture;
    bool m_hasLink = false;
    quint64 m_ticket = 0;
};
