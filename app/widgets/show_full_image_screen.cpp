#include "app/widgets/show_full_image_screen.h"

#include "app/toolkit/network_image_view.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/my_circular_progress.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// A picture that could not be had: a frame torn across, 64 high.
class BrokenPicture final : public QWidget {
public:
    BrokenPicture() { setFixedSize(sizeHint()); }
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.6);
        painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(
            QPolygonF({{10, 30}, {10, 10}, {54, 10}, {54, 26}, {44, 34}, {34, 26}, {22, 36}, {10, 28}}));
        painter.drawPolyline(
            QPolygonF({{10, 42}, {22, 48}, {34, 40}, {44, 48}, {54, 40}, {54, 54}, {10, 54}, {10, 42}}));
    }
};

} // namespace

ShowFullImageScreen::ShowFullImageScreen(const QString &url, QWidget *parent)
    : QWidget(parent)
    , m_picture(new NetworkImageView) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(new AppBar);

    m_picture->setFit(ImageFit::Contain);
    m_picture->setLoadingView(new MyCircularProgress);
    m_picture->setErrorView(new BrokenPicture);
    m_picture->setUrl(url);
    auto *body = new QWidget;
    auto *centred = new QVBoxLayout(body);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch();
    centred->addWidget(m_picture);
    centred->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
}
