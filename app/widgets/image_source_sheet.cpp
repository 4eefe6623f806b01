/*
 * Shows a sheet that offers two picture sources. The constructor lays out a header with an empty
 * title and a close button, a divider, and two flat source buttons, leaving texts and icons unset;
 * build fills them from the translations and draws the icons at the widget's device pixel ratio.
 * Each source button starts pick as an unawaited coroutine. pick asks ImagePicker for a file,
 * shows a refused pick as an error message, and passes a chosen file to the onImage callback.
 */
#include "app/widgets/image_source_sheet.h"

#include "app/dialogs/show_scaffold_message.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/own_route.h"
#include "app/widgets/styled_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// A picture library: two stacked frames, the front one showing a hill under a sun.
QPixmap pictureLibraryIcon(int side, const QColor &colour, qreal ratio) {
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates and pen width are multiplied by unit (side / 24) directly; at side 27 the pen is
    // 2.25 wide.
    const qreal unit = side / 24.0;
    painter.setPen(QPen(colour, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The back frame shows only its left and bottom edges, as if the front frame hid the rest.
    painter.drawPolyline(QPolygonF({{3 * unit, 7 * unit}, {3 * unit, 21 * unit}, {17 * unit, 21 * unit}}));
    painter.drawRoundedRect(QRectF(7 * unit, 3 * unit, 14 * unit, 14 * unit), 2 * unit, 2 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The hill is a filled five-point outline with two peaks; the sun is a filled dot at the front
    // frame's upper right.
    painter.drawPolygon(QPolygonF({{9 * unit, 15 * unit},
                                   {12.5 * unit, 10.5 * unit},
                                   {15 * unit, 13 * unit},
                                   {16.5 * unit, 11.5 * unit},
                                   {19 * unit, 15 * unit}}));
    painter.drawEllipse(QPointF(16.5 * unit, 7 * unit), 1.5 * unit, 1.5 * unit);
    return pixmap;
}

// `icon` centred on a transparent square of `side`, so that labels beside icons of different sizes line up.
QPixmap centredOnSquare(const QPixmap &icon, int side, qreal ratio) {
    QPixmap square(QSize(side, side) * ratio);
    square.setDevicePixelRatio(ratio);
    square.fill(Qt::transparent);
    const QSizeF drawn = icon.deviceIndependentSize();
    // Offsets are in logical pixels: a 20×20 icon on a square of 27 starts at (3.5, 3.5). The
    // temporary painter ends at the end of this statement, before the pixmap is returned.
    QPainter(&square).drawPixmap(QPointF((side - drawn.width()) / 2, (side - drawn.height()) / 2), icon);
    return square;
}

QColor secondary(const QWidget *view) {
    QColor colour = view->palette().color(QPalette::WindowText);
    // The text colour at 60 % opacity, used for the close and source icons.
    colour.setAlphaF(0.6);
    return colour;
}

// A divider 5 high with a faint line of 1 across its middle.
class Divider final : public QWidget {
public:
    Divider() { setFixedHeight(5); }

protected:
    void paintEvent(QPaintEvent *) override {
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.12);
        // A 1-pixel line at y 2 falls in the middle of the 5-high divider.
        QPainter(this).fillRect(0, 2, width(), 1, line);
    }
};

QPushButton *sourceButton() {
    auto *button = new QPushButton;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Left-aligned text with padding keeps the icon and label at the sheet's left edge; hover and
    // focus share one faint tint.
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 10px 10px; border: none;"
                       " font-size: 16px; background: transparent; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(40, 132, 223, 20); }"));
    return button;
}

} // namespace

ImageSourceSheet::ImageSourceSheet(std::function<void(const QString &file)> onImage, QWidget *parent)
    : ContextWidget(parent)
    , m_onImage(std::move(onImage))
    , m_title(styledText({}, 20, QFont::Bold))
    , m_close(new QPushButton)
    , m_gallery(sourceButton())
    , m_camera(sourceButton()) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 4, 4, 4);
    header->addWidget(m_title, 1);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFlat(true);
    m_close->setCursor(Qt::PointingHandCursor);
    // The fixed 48 square gives a wider tap target around the 24 icon.
    m_close->setFixedSize(48, 48);
    m_close->setIconSize(QSize(24, 24));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(m_close, &QPushButton::clicked, this, &ImageSourceSheet::closeSheet);
    header->addWidget(m_close);
    column->addLayout(header);

    column->addWidget(new Divider);

    m_gallery->setIconSize(QSize(27, 27));
    m_camera->setIconSize(QSize(27, 27));
    connect(m_gallery, &QPushButton::clicked, this, [this] { unawaited(pick(ImageSource::gallery)); });
    connect(m_camera, &QPushButton::clicked, this, [this] { unawaited(pick(ImageSource::camera)); });
    column->addWidget(m_gallery);
    column->addWidget(m_camera);
    // Leaves 30 of empty space below the camera row.
    column->addSpacing(30);
}

void ImageSourceSheet::build() {
    // The texts and icons depend on the translations, the palette and the pixel ratio, so they are
    // set here rather than in the constructor.
    const AppLocalizations &texts = this->texts();
    m_title->setText(texts.translate(QStringLiteral("photo")));
    m_gallery->setText(texts.translate(QStringLiteral("gallery")));
    m_camera->setText(texts.translate(QStringLiteral("camera")));
    const QColor iconColour = secondary(this);
    const qreal ratio = devicePixelRatioF();
    m_close->setIcon(SvgIconRenderer::pixmap(QStringLiteral("close_icon"), QSize(24, 24), iconColour, ratio));
    m_gallery->setIcon(pictureLibraryIcon(27, iconColour, ratio));
    // The camera SVG is rendered at 20 and padded onto a square of 27, so its label lines up with
    // the gallery label beside the 27-wide picture-library icon.
    m_camera->setIcon(centredOnSquare(
        SvgIconRenderer::pixmap(QStringLiteral("camera_icon"), QSize(20, 20), iconColour, ratio), 27, ratio));
}

void ImageSourceSheet::paintEvent(QPaintEvent *) {
    // The whole rectangle is filled with the palette's alternate base colour, under the header and
    // buttons.
    QPainter(this).fillRect(rect(), palette().color(QPalette::AlternateBase));
}

QCoro::Task<> ImageSourceSheet::pick(ImageSource source) {
    co_await guardThis(this);
    std::optional<QString> file;
    try {
        // Both the call and the await sit inside the try, so a PickRefused raised at either point
        // is caught here.
        QCoro::Task<std::optional<QString>> picking = m_picker.pickImage(source);
        file = co_await std::move(picking);
    } catch (const PickRefused &refused) {
        // The member's choice, not a fault of the program: said to the member, recorded nowhere.
        showScaffoldMessage(text(refused.messageKey()), {.bgcolor = theme().feedback.error});
        co_return;
    }
    // A cancelled pick has no value and ends without calling back.
    if (file)
        selectedImage(*file);
}

void ImageSourceSheet::selectedImage(const QString &file) {
    m_onImage(file);
}

void ImageSourceSheet::closeSheet() {
    closeOwnRoute(this);
}
