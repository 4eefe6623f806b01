/*
 * Serves generated JPEG pictures in place of downloaded ones. `address(i)` builds a URL under the
 * object store, `load` reads the number back from that URL's last path segment, and `jpeg` draws a
 * distinct 480×800 picture for that number. Nothing is kept: each load draws the picture again.
 */
#pragma once

#include "app/platform/cloud_app.h"
#include "app/toolkit/image_loader.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace vemora::bench {

// Member photos made on the spot: each address "<object store>/bench/N.jpg", an address the picture
// cache accepts, is a distinct JPEG.
class GeneratedPictures final : public toolkit::ImageLoader {
public:
    static QString address(int index) {
        return CloudApp::storageAddress() + QStringLiteral("bench/%1.jpg").arg(index);
    }

    QCoro::Task<QByteArray> load(QString url) override {
        // The number is the file name up to its first dot, so ".../bench/42.jpg" gives 42; a name
        // that is not a number gives 0.
        const int index = url.section('/', -1).section('.', 0, 0).toInt();
        co_return jpeg(index);
    }

    static QByteArray jpeg(int index) {
        QImage image(480, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 480, 800);
        // The hue moves 37 degrees per index and wraps at 360, so index 10 starts at hue 10 and
        // ends at hue 130.
        gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 230));
        gradient.setColorAt(1, QColor::fromHsv((index * 37 + 120) % 360, 200, 120));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        QFont font;
        font.setPixelSize(120);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 85);
        return bytes;
    }
};

} // namespace vemora::bench
