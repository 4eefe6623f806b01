#include "app/screens/discover/profile_card.h"

#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/discover/elided_label.h"
#include "app/toolkit/drawn_pixmap.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/theme.h"
#include "app/widgets/assets.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/svg_icon.h"

#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

constexpr int kDetailsInset = 10;
constexpr int kBadgeInset = 5;

// Shown where a member's photo cannot be had; decoded once for every card.
const QImage &placeholderPicture() {
    static const QImage picture(Assets::path("assets/images/user_placeholder.png"));
    return picture;
}

// The middle of `picture`, cut to the proportions of `target`.
QRectF coverSource(const QSizeF &picture, const QSizeF &target) {
    const QSizeF cut = target.scaled(picture, Qt::KeepAspectRatio);
    return {QPointF((picture.width() - cut.width()) / 2, (picture.height() - cut.height()) / 2), cut};
}

// What names a card's shape in the keys of its shared drawings.
QString shapeKey(const CornerShape &shape) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(shape.topLeft)
        .arg(shape.topRight)
        .arg(shape.bottomLeft)
        .arg(shape.bottomRight);
}

ElidedLabel *whiteLine(const QString &text, int pixelSize, int weight) {
    auto *label = new ElidedLabel(text, Qt::white);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

} // namespace

// The veil over the photo: the primary colour at the bottom right fading to nothing, in the card's shape.
class ProfileCard::Veil : public QWidget {
public:
    Veil(CornerShape shape, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_shape(shape)
        , m_colour(colour) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The same for every card of its size: drawn once and shared, as a gradient over a curved shape
        // costs much in each frame of a scroll.
        const QString key =
            QStringLiteral("profile-card-veil:%1:%2").arg(m_colour.name(QColor::HexArgb), shapeKey(m_shape));
        QPainter(this).drawPixmap(
            0, 0, sharedDrawnPixmap(key, size(), devicePixelRatioF(), [this](QPainter &painter) {
                painter.setRenderHint(QPainter::Antialiasing);
                QLinearGradient veil(rect().bottomRight(), rect().topLeft());
                veil.setColorAt(0, m_colour);
                QColor clear = m_colour;
                clear.setAlpha(0);
                veil.setColorAt(1, clear);
                painter.fillPath(m_shape.path(rect()), veil);
            }));
    }

private:
    CornerShape m_shape;
    QColor m_colour;
};

ProfileCard::ProfileCard(QString pageLabel, User user, ProfileCardOptions options, QWidget *parent)
    : ContextWidget(parent)
    , m_pageLabel(std::move(pageLabel))
    , m_user(std::move(user))
    , m_options(options)
    , m_helper(DocumentDatabase::instance()) {
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        emit longPressed();
    });
}

QString ProfileCard::distanceText() const {
    return QString::number(m_helper.getDistanceBetweenUsers(m_user.userGeoPoint.latitude,
                                                            m_user.userGeoPoint.longitude)) +
           QStringLiteral("km");
}

void ProfileCard::build() {
    const CornerShape &shape = m_options.cardShape;
    m_photo = new NetworkImageView(this);
    m_photo->setFit(ImageFit::Cover);
    m_photo->setCorners({shape.topLeft, shape.topRight, shape.bottomLeft, shape.bottomRight});
    m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_photo, &NetworkImageView::stateChanged, this, qOverload<>(&QWidget::update));
    m_photo->setUrl(m_user.userPhotoLink);
    m_veil = new Veil(shape, theme().primary, this);

    m_details = new QWidget(this);
    m_details->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(m_details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const int age =
        UserModel::calculateUserAge(QDate(m_user.userBirthYear, m_user.userBirthMonth, m_user.userBirthDay));
    column->addWidget(whiteLine(m_user.userFullname + QStringLiteral(", ") + QString::number(age), 18, 700));
    auto *place = new QHBoxLayout;
    place->setSpacing(5);
    place->addWidget(new SvgIcon(Assets::iconPath("location_point_icon"),
                                 {.width = 24, .height = 24, .colour = QColor(Qt::white)}));
    place->addWidget(whiteLine(m_user.userLocality + QStringLiteral(", ") + m_user.userCountry, 16, 400), 1);
    column->addLayout(place);

    m_badge = new CustomBadge(distanceText(), this);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeLayers();
    // Made while the card is being shown, after its children were.
    for (QWidget *layer : {static_cast<QWidget *>(m_photo), m_veil, m_details, m_badge})
        layer->show();
}

QRect ProfileCard::cardRect() const {
    return rect().marginsRemoved(m_options.cardPadding);
}

void ProfileCard::placeLayers() {
    if (!m_photo)
        return;
    const QRect card = cardRect();
    m_photo->setGeometry(card);
    m_veil->setGeometry(card);
    const int detailsWidth = std::max(0, card.width() - 2 * kDetailsInset);
    const int detailsHeight = m_details->sizeHint().height();
    m_details->setGeometry(card.left() + kDetailsInset, card.bottom() + 1 - kDetailsInset - detailsHeight,
                           detailsWidth, detailsHeight);
    m_badge->adjustSize();
    m_badge->move(card.left() + kBadgeInset, card.top() + kBadgeInset);
}

void ProfileCard::resizeEvent(QResizeEvent *) {
    placeLayers();
}

void ProfileCard::paintEvent(QPaintEvent *) {
    const bool photoShown = m_photo && m_photo->state() == NetworkImageView::State::Loaded;
    // The same for every card of a size and look: drawn once and shared.
    const QMargins &padding = m_options.cardPadding;
    const QString key = QStringLiteral("profile-card:%1:%2:%3:%4,%5,%6,%7")
                            .arg(theme().card.name(QColor::HexArgb), shapeKey(m_options.cardShape))
                            .arg(photoShown)
                            .arg(padding.left())
                            .arg(padding.top())
                            .arg(padding.right())
                            .arg(padding.bottom());
    QPainter(this).drawPixmap(0, 0,
                              sharedDrawnPixmap(key, size(), devicePixelRatioF(),
                                                [&](QPainter &painter) { paintCard(painter, photoShown); }));
}

void ProfileCard::paintCard(QPainter &painter, bool photoShown) {
    const QRectF card = cardRect();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = m_options.cardShape.path(card);
    // A soft shadow in the padding, where there is any.
    if (!m_options.cardPadding.isNull())
        painter.fillPath(outline.translated(0, 2), QColor(0, 0, 0, 40));
    painter.fillPath(outline, theme().card);
    if (!photoShown && !placeholderPicture().isNull()) {
        painter.setClipPath(outline);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(card, placeholderPicture(), coverSource(placeholderPicture().size(), card.size()));
    }
}

void ProfileCard::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_held = false;
    m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void ProfileCard::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_hold.stop();
    const bool tap = m_pressed && !m_held && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        emit tapped();
}
