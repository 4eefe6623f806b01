/*
 * Shows the member's photo from the network as a circle over a primary-coloured disc, with a white
 * pencil badge near its lower right. The photo view and the badge both let mouse events through,
 * so a click on either reaches the button and emits clicked.
 */
#include "app/screens/edit_profile/profile_photo_button.h"

#include "app/toolkit/network_image_view.h"

#include <QPainter>

using vemora::toolkit::NetworkImageView;

namespace {

constexpr int kBadgeSide = 36;

// White pencil on the primary colour.
class EditBadge final : public QWidget {
public:
    explicit EditBadge(QColor primary, QWidget *parent)
        : QWidget(parent)
        , m_primary(std::move(primary)) {
        setFixedSize(kBadgeSide, kBadgeSide);
        // Lets presses on the pencil reach the button underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(m_primary);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // The pencil is drawn along a line turned 45 degrees: a body from -7 to 4 and a tip from 5
        // to 9 about the centre.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(-45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(-7, -2.5, 11, 5));
        painter.drawPolygon(QPolygonF({{5, -2.5}, {9, 0}, {5, 2.5}}));
    }

private:
    QColor m_primary;
};

} // namespace

ProfilePhotoButton::ProfilePhotoButton(QColor primary, QWidget *parent)
    : QAbstractButton(parent)
    , m_primary(std::move(primary))
    , m_photo(new NetworkImageView(this))
    , m_badge(new EditBadge(m_primary, this)) {
    setFixedSize(2 * kRadius, 2 * kRadius);
    setCursor(Qt::PointingHandCursor);
    m_photo->setCircle(true);
    m_photo->setGeometry(rect());
    m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The badge sits 8 pixels in from the lower-right edges.
    m_badge->move(width() - kBadgeSide - 8, height() - kBadgeSide - 8);
    m_badge->raise();
}

void ProfilePhotoButton::setPhotoLink(const QString &link) {
    m_photo->setUrl(link);
}

QString ProfilePhotoButton::photoLink() const {
    // Gives the link last set, which the screen passes on as the photo to replace.
    return m_photo->url();
}

void ProfilePhotoButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_primary);
    // The disc lies under the photo view and shows wherever the view leaves the circle undrawn.
    painter.drawEllipse(rect());
}
