#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSize>

namespace vemora::toolkit {

enum class ImageFit {
    Cover,   // fills the box; what overhangs is cut off
    Contain, // lies whole inside the box
};

// Decodes picture bytes on a worker thread, shrunk (never enlarged) to what a box of `box` pixels
// shows with `fit`; an empty box keeps the picture's own size. Resumes on the event loop; throws when
// the bytes are not a picture.
QCoro::Task<QImage> decodeImage(QByteArray bytes, QSize box, ImageFit fit);

} // namespace vemora::toolkit
