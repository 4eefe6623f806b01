/*
 * A round button that shows a camera icon on the highlight colour until setPhoto loads a picture,
 * and then shows that picture cropped to the circle.
 */
#include "app/screens/sign_up_photo_circle.h"

#include "app/widgets/svg_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

SignUpPhotoCircle::SignUpPhotoCircle(QWidget *parent)
    : QAbstractButton(parent)
    , m_camera(new SvgIcon(QStringLiteral("camera_icon"),
                           {.width = 40, .height = 40, .colour = QColor(Qt::white)})) {
    setObjectName(QStringLiteral("profilePhoto"));
    // kRadius 60 gives a 120 x 120 button.
    setFixedSize(2 * kRadius, 2 * kRadius);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_camera, 0, Qt::AlignCenter);
}

void SignUpPhotoCircle::setPhoto(const QString &file) {
    // Passing the same path again neither reloads the file nor repaints.
    if (file == m_file)
        return;
    m_file = file;
    // A file that fails to load leaves a null pixmap, so the camera and the coloured circle stay.
    m_photo = QPixmap(file);
    m_camera->setVisible(!showsPhoto());
    update();
}

void SignUpPhotoCircle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    if (showsPhoto()) {
        // Cover the circle, cropping what overflows, as a profile picture is shown everywhere.
        const QPixmap covering =
            m_photo.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.setClipPath(circle);
        // For example, a 300 x 200 photo scales to 180 x 120 and is drawn at x -30, so 30 pixels
        // are cut from each side.
        painter.drawPixmap((width() - covering.width()) / 2, (height() - covering.height()) / 2, covering);
        return;
    }
    const QColor primary = palette().color(QPalette::Highlight);
    painter.fillPath(circle, isDown() ? primary.darker(115) : primary);
}
