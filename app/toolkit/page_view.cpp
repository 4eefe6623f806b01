/*
 * Lays the pages out in a row, each as wide as the page area, placed so that the current page is
 * in view and shifted by the drag offset while a drag goes on. The dots are painted by the pager
 * itself, through an event filter on a transparent child layer kept above the pages. A press on a
 * dot jumps to its page. Any other press starts a drag: moves shift the pages, and the release
 * settles on the next, previous or same page through setCurrentIndex.
 */
#include "app/toolkit/page_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vemora::toolkit {

namespace {

constexpr int kDotGap = 8;
constexpr int kDotRow = 24;
// A drag must pass this many pixels either way to change the page on release.
constexpr int kSwipeDistance = 50;

} // namespace

PageView::PageView(QWidget *parent)
    : QWidget(parent)
    , m_active(palette().color(QPalette::Highlight))
    , m_inactive(Qt::lightGray)
    , m_dotLayer(new QWidget(this)) {
    setFocusPolicy(Qt::StrongFocus);
    // The layer only paints: mouse events pass through it to the pager, and its paint events are
    // caught by eventFilter.
    m_dotLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dotLayer->installEventFilter(this);
}

void PageView::addPage(QWidget *page) {
    page->setParent(this);
    m_pages.append(page);
    // The first page added becomes current, without sending currentChanged.
    if (m_current < 0)
        m_current = 0;
    placePages();
    page->show();
    // The pages are siblings of the dot layer, so the layer is raised again over each new page.
    m_dotLayer->raise();
}

void PageView::setCurrentIndex(int index) {
    if (m_pages.isEmpty())
        return;
    // Indices out of range are clamped: from the last page, Right or a swipe stays where it is.
    index = std::clamp(index, 0, count() - 1);
    // Any drag offset is dropped, so the pages settle exactly on the chosen one.
    m_dragOffset = 0;
    if (index != m_current) {
        m_current = index;
        emit currentChanged(index);
    }
    placePages();
    update();
}

void PageView::setDotColours(QColor active, QColor inactive) {
    m_active = active;
    m_inactive = inactive;
    m_dotLayer->update();
}

void PageView::setDotStyle(DotStyle style) {
    m_dotStyle = style;
    placePages();
    updateGeometry();
}

QSize PageView::sizeHint() const {
    QSize size(200, 200);
    for (const QWidget *page : m_pages)
        size = size.expandedTo(page->sizeHint());
    // The hint is at least 200 by 200 and as large as the largest page, plus the dot row when it
    // sits under the pages.
    return m_dotStyle.overPages ? size : size + QSize(0, kDotRow);
}

QRect PageView::pageArea() const {
    return QRect(0, 0, width(), m_dotStyle.overPages ? height() : height() - kDotRow);
}

QRect PageView::dotRow() const {
    // Over the pages, the row is lifted kDotGap above the bottom edge; under them, it fills the
    // last kDotRow pixels.
    return QRect(0, height() - kDotRow - (m_dotStyle.overPages ? kDotGap : 0), width(), kDotRow);
}

QRect PageView::dotRect(int index) const {
    const int current = m_dotStyle.currentDiameter;
    const int other = m_dotStyle.otherDiameter;
    // The current dot may have its own size: three dots of 8 with the current one at 12 give 12 +
    // 16 + 16 = 44 pixels, centred in the width.
    const int rowWidth = current + (count() - 1) * other + (count() - 1) * kDotGap;
    int left = (width() - rowWidth) / 2;
    for (int i = 0; i < index; ++i)
        left += (i == m_current ? current : other) + kDotGap;
    const int side = index == m_current ? current : other;
    const QRect row = dotRow();
    return QRect(left, row.top() + (row.height() - side) / 2, side, side);
}

void PageView::placePages() {
    // Only the current page and, during a drag, its neighbours are shown.
    const QRect area = pageArea();
    for (int i = 0; i < count(); ++i) {
        // Page i sits whole page widths away from the current one: at 300 wide, with page 1
        // current and a drag of -40, page 2 lies at 260.
        const int offset = (i - m_current) * area.width() + int(m_dragOffset);
        m_pages[i]->setGeometry(area.translated(offset, 0));
        m_pages[i]->setVisible(std::abs(i - m_current) <= (m_dragOffset != 0 ? 1 : 0));
    }
    m_dotLayer->setGeometry(rect());
    // The dots appear only when there are two or more pages.
    m_dotLayer->setVisible(count() > 1);
    m_dotLayer->update();
}

void PageView::resizeEvent(QResizeEvent *) {
    placePages();
}

bool PageView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_dotLayer && event->type() == QEvent::Paint) {
        paintDots();
        // The paint event is consumed once paintDots has drawn on the layer.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PageView::paintDots() {
    QPainter painter(m_dotLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count(); ++i) {
        painter.setBrush(i == m_current ? m_active : m_inactive);
        painter.drawEllipse(dotRect(i));
    }
}

void PageView::mousePressEvent(QMouseEvent *event) {
    for (int i = 0; count() > 1 && i < count(); ++i) {
        // A dot takes clicks up to 4 pixels beyond its edges, and only when there are two or more
        // pages.
        if (dotRect(i).adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
    }
    // Any press away from the dots starts a drag, measured from this x.
    m_dragStartX = event->position().x();
}

void PageView::mouseMoveEvent(QMouseEvent *event) {
    // A negative start means that no drag is under way.
    if (m_dragStartX < 0)
        return;
    qreal offset = event->position().x() - m_dragStartX;
    // No pulling past the first or the last page.
    if ((m_current == 0 && offset > 0) || (m_current == count() - 1 && offset < 0))
        offset = 0;
    m_dragOffset = offset;
    placePages();
}

void PageView::mouseReleaseEvent(QMouseEvent *) {
    if (m_dragStartX < 0)
        return;
    // The drag ends before setCurrentIndex, which also clears the offset.
    m_dragStartX = -1;
    const qreal offset = m_dragOffset;
    // A drag of -60 goes to the next page, +60 to the previous one, and -30 snaps back;
    // setCurrentIndex clamps at either end.
    setCurrentIndex(offset <= -kSwipeDistance  ? m_current + 1
                    : offset >= kSwipeDistance ? m_current - 1
                                               : m_current);
}

void PageView::keyPressEvent(QKeyEvent *event) {
    // Right goes forward and Left back, clamped by setCurrentIndex; other keys go on to QWidget.
    if (event->key() == Qt::Key_Right)
        setCurrentIndex(m_current + 1);
    else if (event->key() == Qt::Key_Left)
        setCurrentIndex(m_current - 1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace vemora::toolkit
