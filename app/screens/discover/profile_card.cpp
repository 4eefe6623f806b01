#include "app/screens/discover/profile_card.h"

#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/drawn_pixmap.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/assets.h"
#include "app/widgets/elided_label.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <cmath>
#include <initializer_list>

using namespace vemora::toolkit;

namespace {

constexpr int kDetailsInset = 10;
constexpr int kLineSpacing = 8;
constexpr int kPinSize = 24;
constexpr int kPinSpacing = 5;
constexpr int kBadgeInset = 5;
constexpr int kChipPadding = 6;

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

ElidedLabel *whiteLine(const QString &text, int pixelSize, int weight, QWidget *parent) {
    auto *label = new ElidedLabel(text, Qt::white, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// What lies over the photo: the primary colour at the bottom right fading to nothing, in the card's
// shape, the place's pin and the distance's chip. Drawn rather than made of widgets, as a scroll builds
// a dozen cards in one frame.
class ProfileCard::Overlay : public QWidget {
public:
    Overlay(CornerShape shape, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_shape(shape)
        , m_colour(colour) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void place(QRect pin, QRect chip) {
        m_pin = pin;
        m_chip = chip;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // The same for every card of its size: drawn once and shared, as a gradient over a curved shape
        // costs much in each frame of a scroll.
        const QString key =
            QStringLiteral("profile-card-veil:%1:%2").arg(m_colour.name(QColor::HexArgb), shapeKey(m_shape));
        painter.drawPixmap(0, 0, sharedDrawnPixmap(key, size(), devicePixelRatioF(), [this](QPainter &veil) {
                               veil.setRenderHint(QPainter::Antialiasing);
                               QLinearGradient fade(rect().bottomRight(), rect().topLeft());
                               fade.setColorAt(0, m_colour);
                               QColor clear = m_colour;
                               clear.setAlpha(0);
                               fade.setColorAt(1, clear);
                               veil.fillPath(m_shape.path(rect()), fade);
                           }));
        painter.drawPixmap(m_pin.topLeft(), SvgIconRenderer::pixmap("location_point_icon", m_pin.size(),
                                                                    Qt::white, devicePixelRatioF()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(m_chip, 15, 15);
    }

private:
    CornerShape m_shape;
    QColor m_colour;
    QRect m_pin;
    QRect m_chip;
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
    m_overlay = new Overlay(shape, theme().primary, this);

    const int age =
        UserModel::calculateUserAge(QDate(m_user.userBirthYear, m_user.userBirthMonth, m_user.userBirthDay));
    const auto shown = [](const QString &written) {
        return MemberText::shown(written, MemberText::kLineBound);
    };
    m_name =
        whiteLine(shown(m_user.userFullname) + QStringLiteral(", ") + QString::number(age), 18, 700, this);
    m_place = whiteLine(shown(m_user.userLocality) + QStringLiteral(", ") + shown(m_user.userCountry), 16,
                        400, this);
    m_distance = whiteLine(distanceText(), 14, 400, this);
    placeLayers();
    // Made while the card is being shown, after its children were.
    for (QWidget *layer : std::initializer_list<QWidget *>{m_photo, m_overlay, m_name, m_place, m_distance})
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
    m_overlay->setGeometry(card);

    // The name, and under it the pin and the place, at the bottom; the chip at the top left.
    const int left = card.left() + kDetailsInset;
    const int width = std::max(0, card.width() - 2 * kDetailsInset);
    const int nameHeight = m_name->sizeHint().height();
    const int placeHeight = std::max(kPinSize, m_place->sizeHint().height());
    const int top = card.bottom() + 1 - kDetailsInset - placeHeight - kLineSpacing - nameHeight;
    m_name->setGeometry(left, top, width, nameHeight);
    const int placeTop = top + nameHeight + kLineSpacing;
    const QRect pin(left, placeTop + (placeHeight - kPinSize) / 2, kPinSize, kPinSize);
    m_place->setGeometry(pin.right() + 1 + kPinSpacing, placeTop, std::max(0, width - kPinSize - kPinSpacing),
                         placeHeight);

    // Whole pixels, rounded up, so that the distance is never cut.
    const QSize text(int(std::ceil(QFontMetricsF(m_distance->font()).horizontalAdvance(m_distance->text()))),
                     m_distance->sizeHint().height());
    const QSize chip(std::max(text.width(), text.height()) + 2 * kChipPadding,
                     text.height() + 2 * kChipPadding);
    const QRect chipRect(card.left() + kBadgeInset, card.top() + kBadgeInset, chip.width(), chip.height());
    m_distance->setGeometry(
        chipRect.marginsRemoved(QMargins(kChipPadding, kChipPadding, kChipPadding, kChipPadding)));
    // The overlay draws in its own coordinates, which start at the card's corner.
    m_overlay->place(pin.translated(-card.topLeft()), chipRect.translated(-card.topLeft()));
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
