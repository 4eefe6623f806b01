#include "app/widgets/show_full_image_screen.h"

#include "app/toolkit/network_image_view.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/broken_picture.h"
#include "app/widgets/my_circular_progress.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace vemora::toolkit;

// Puts the app bar over a scroll area whose body centres one NetworkImageView between two
// stretches. The view fits the whole picture, shows a spinner while loading and shows a broken
// picture at 64 when loading fails.
ShowFullImageScreen::ShowFullImageScreen(const QString &url, QWidget *parent)
    : QWidget(parent)
    , m_picture(new NetworkImageView) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(new AppBar);

    m_picture->setFit(ImageFit::Contain);
    m_picture->setLoadingView(new MyCircularProgress);
    m_picture->setErrorView(new BrokenPicture(64));
    m_picture->setUrl(url);
    auto *body = new QWidget;
    auto *centred = new QVBoxLayout(body);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch();
    centred->addWidget(m_picture);
    centred->addStretch();
    auto *scroll = new QScrollArea;
    // A resizable body with the horizontal bar off takes the viewport's width, so scrolling
    // happens only vertically when the picture is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
}
