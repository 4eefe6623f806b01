/*
 * Shows a member's pictures as pages of a pager. Each page is a network image that shows a spinner
 * while loading and a broken-picture glyph when the load fails, and each failed load is reported.
 * fitTo chooses between a full-width square flush with the top and a card at most kCardSide wide,
 * kCardTop below the top. It sets the corners of every picture and resizes the widget. place then
 * lays out the pager and the optional heart button, and it runs again on every resize and for each
 * new button.
 */
#include "app/screens/profile/profile_pictures.h"

#include "app/platform/crash_reporter.h"
#include "app/screens/profile/profile_glyph.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/network_image_view.h"
#include "app/toolkit/page_view.h"
#include "app/toolkit/theme.h"
#include "app/widgets/my_circular_progress.h"

using namespace vemora::toolkit;

namespace {

// Gap between the heart button and the bottom and right edges of the pictures.
constexpr int kHeartMargin = 12;
constexpr NetworkImageView::Corners kCardCorners{8, 28, 28, 8};

} // namespace

ProfilePictures::ProfilePictures(const QStringList &links, int currentIndex, const Theme &theme,
                                 QWidget *parent)
    : QWidget(parent)
    , m_pager(new PageView(this)) {
    m_pager->setObjectName(QStringLiteral("profilePictures"));
    m_pager->setDotStyle({.currentDiameter = 10, .otherDiameter = 7, .overPages = true});
    m_pager->setDotColours(theme.primary, theme.onSurfaceAt(0.5));
    for (const QString &link : links)
        m_pager->addPage(picture(link));
    // Set after every page is added, so the index refers to an existing page.
    m_pager->setCurrentIndex(currentIndex);
    connect(m_pager, &PageView::currentChanged, this, &ProfilePictures::currentChanged);
}

NetworkImageView *ProfilePictures::picture(const QString &link) {
    auto *view = new NetworkImageView;
    view->setFit(ImageFit::Cover);
    view->setLoadingView(new MyCircularProgress);
    view->setErrorView(new ProfileGlyph(ProfileGlyph::Shape::brokenPicture, QColor(Qt::gray), 48));
    // The connection is tied to the view, so it ends when the view is destroyed; the link is
    // captured by value for the report.
    connect(view, &NetworkImageView::stateChanged, view, [link](NetworkImageView::State state) {
        if (state != NetworkImageView::State::Failed)
            return;
        unawaited(CrashReporter::instance().recordError(QStringLiteral("Could not load the picture ") + link,
                                                        QString::fromLatin1(Q_FUNC_INFO),
                                                        QStringLiteral("profile_image_load")));
    });
    view->setUrl(link);
    m_pictures.append(view);
    return view;
}

void ProfilePictures::fitTo(QSize window, int availableWidth, qreal windowRadius) {
    const bool tall = window.width() > 0 && double(window.height()) / window.width() > kTallRatio;
    // Example: a 400 by 900 window has a ratio of 2.25, so the side is the whole available width
    // and the top is 0. A 1200 by 800 window gives a side of min(420, available) placed 40 below
    // the top. The floor of 1 keeps the size positive on an empty width, and a zero-width window
    // counts as not tall.
    const int side = std::max(1, tall ? availableWidth : std::min(kCardSide, availableWidth));
    m_top = tall ? 0 : kCardTop;
    for (NetworkImageView *view : m_pictures)
        view->setCorners(tall ? NetworkImageView::Corners{windowRadius, windowRadius, 0, 0} : kCardCorners);
    setFixedSize(side, m_top + side);
    place();
}

void ProfilePictures::setHeartButton(QWidget *button) {
    if (m_heart)
        m_heart->deleteLater();
    m_heart = button;
    if (!m_heart)
        return;
    // The button is not in a layout: it is parented directly and placed by hand. show is needed
    // because reparenting hides it, and raise keeps it above the pager.
    m_heart->setParent(this);
    place();
    m_heart->show();
    m_heart->raise();
}

void ProfilePictures::resizeEvent(QResizeEvent *) {
    place();
}

void ProfilePictures::place() {
    const int side = width();
    m_pager->setGeometry(0, m_top, side, side);
    // Example: a side of 420, a top of 40 and a 56-pixel button put the button at (352, 392).
    if (m_heart)
        m_heart->move(side - kHeartMargin - m_heart->width(),
                      m_top + side - kHeartMargin - m_heart->height());
}
