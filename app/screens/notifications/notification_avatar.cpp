/*
 * Draws a sender's round avatar: a white disc with a placeholder picture until a photo link
 * arrives, then a primary-coloured disc under a circular network image. Each lookUp raises a
 * ticket. The static answer coroutine holds only a QPointer to the widget, so an answer to an
 * older look-up, or one for a deleted widget, is dropped. If the photo fails to load, the image
 * hides and leaves the coloured disc.
 */
#include "app/screens/notifications/notification_avatar.h"

#include "app/api/users_api.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/assets.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

using vemora::toolkit::NetworkImageView;

namespace {

// Every row shows one of two placeholders; each is read from disk once.
QPixmap placeholderPixmap(const QString &asset) {
    QPixmap pixmap;
    // The cache is keyed by asset name; if an entry has been evicted, the file is read again.
    if (!QPixmapCache::find(asset, &pixmap)) {
        pixmap = QPixmap(Assets::path(asset));
        QPixmapCache::insert(asset, pixmap);
    }
    return pixmap;
}

void logPictureError(const QString &error) {
    qDebug().noquote() << QStringLiteral("Noti Profile Image Error -----> ") + error;
}

} // namespace

NotificationAvatar::NotificationAvatar(QColor primary, QWidget *parent)
    : QWidget(parent)
    , m_primary(std::move(primary))
    , m_picture(new NetworkImageView(this)) {
    setFixedSize(kSide, kSide);
    m_picture->setGeometry(rect());
    m_picture->setCircle(true);
    m_picture->hide();
    connect(m_picture, &NetworkImageView::stateChanged, this, [this](NetworkImageView::State state) {
        // Only a failed load hides the picture, leaving the primary-coloured disc bare.
        if (state == NetworkImageView::State::Failed) {
            logPictureError(QStringLiteral("cannot load ") + m_picture->url());
            m_picture->hide();
        }
    });
}

void NotificationAvatar::lookUp(const QString &senderId, const QString &placeholderAsset) {
    m_placeholder = placeholderPixmap(placeholderAsset);
    m_hasLink = false;
    m_picture->hide();
    update();
    // The ticket is raised before the request is made, so only the answer to this call matches
    // m_ticket.
    answer(this, ++m_ticket, UsersApi().getUserProfileImage(senderId));
}

QString NotificationAvatar::link() const {
    return m_hasLink ? m_picture->url() : QString();
}

QCoro::Task<> NotificationAvatar::answer(QPointer<NotificationAvatar> avatar, quint64 ticket,
                                         QCoro::Task<QString> lookUp) {
    try {
        const QString link = co_await std::move(lookUp);
        // avatar is null if the widget was deleted while the link was being awaited.
        if (avatar && avatar->m_ticket == ticket)
            avatar->showLink(link);
    } catch (...) {
        // The placeholder stays: a sender who cannot be looked up still has a row.
    }
}

void NotificationAvatar::showLink(const QString &link) {
    m_hasLink = true;
    update();
    // An empty link still counts as a link: the placeholder goes and the bare coloured disc shows.
    if (link.isEmpty()) {
        logPictureError(QStringLiteral("no picture address"));
        return;
    }
    m_picture->setUrl(link);
    m_picture->show();
}

void NotificationAvatar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath disc;
    disc.addEllipse(QRectF(rect()));
    painter.fillPath(disc, m_hasLink ? m_primary : QColor(Qt::white));
    if (m_hasLink || m_placeholder.isNull())
        return;
    painter.setClipPath(disc);
    // The placeholder is scaled to fit the widget and centred: a 100×60 picture becomes 50×30 and
    // is drawn at (0, 10).
    const QSize fitted = m_placeholder.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawPixmap(
        QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
        m_placeholder);
}
