/*
 * Lays out rows bottom-up for LazyScrollView and keeps the view's distance from the newest end
 * fixed through changes. Heights are cached by row key and summed into a prefix array, which is
 * extended lazily from m_prefixValid; heightsChangedFrom only shortens that valid span. Every
 * change that can move content runs inside anchored, whose outermost call ends in settle,
 * scrolling back to m_fromNewest. scrollContentsBy records a new m_fromNewest only outside an
 * anchored change, so the scrolls that settle itself makes never overwrite the kept distance.
 */
#include "app/screens/country_chat/room_message_list.h"

#include <QResizeEvent>

#include <algorithm>

using vemora::toolkit::LazyScrollView;

RoomMessageList::RoomMessageList(RowKey rowKey, QWidget *parent)
    : LazyScrollView(parent)
    , m_rowKey(std::move(rowKey)) {
    m_glide.setDuration(500);
    m_glide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { anchored([&] { m_fromNewest = value.toInt(); }); });
}

template <typename Change> void RoomMessageList::anchored(Change change) {
    // Nested calls, such as a scroll made during a resize, only run their change; the outermost
    // call settles once, after all of them.
    const bool outer = !m_anchoring;
    m_anchoring = true;
    change();
    if (outer) {
        settle();
        m_anchoring = false;
    }
}

void RoomMessageList::showRows(int count, int unchanged) {
    anchored([&] {
        // At most the existing keys, and at most count, survive. For example, keeping 10 of 8 keys
        // with count 5 keeps 5.
        unchanged = std::clamp(unchanged, 0, std::min(count, int(m_keys.size())));
        m_keys.resize(unchanged);
        m_keys.reserve(count);
        for (int index = unchanged; index < count; ++index)
            m_keys.append(m_rowKey(index));
        // The sums are cut back before the base rebuilds cells, because the rebuild asks for rects
        // and visible ranges of the new rows.
        heightsChangedFrom(unchanged);
        replaceFrom(unchanged, count);
    });
}

void RoomMessageList::scrollToNewest() {
    m_glide.stop();
    m_glide.setStartValue(m_fromNewest);
    m_glide.setEndValue(0);
    m_glide.start();
}

int RoomMessageList::heightOf(int index) const {
    // A row not yet measured counts as the estimate of 72 pixels until cellBuilt stores its
    // height.
    return m_heights.value(m_keys.value(index), kEstimatedRowHeight);
}

void RoomMessageList::heightsChangedFrom(int index) {
    m_prefixValid = std::min(m_prefixValid, index);
}

const QList<int> &RoomMessageList::prefix() const {
    const int rows = count();
    m_prefixValid = std::min(m_prefixValid, rows);
    // m_prefix always has one entry more than there are rows, and entry 0 stays 0.
    m_prefix.resize(rows + 1);
    for (int i = m_prefixValid; i < rows; ++i)
        m_prefix[i + 1] = m_prefix[i] + heightOf(i);
    m_prefixValid = rows;
    return m_prefix;
}

int RoomMessageList::below(int index) const {
    return prefix()[index];
}

int RoomMessageList::contentHeight() const {
    // Fewer rows than fill the view sit at its bottom.
    return std::max(below(count()), viewport()->height());
}

QRect RoomMessageList::cellRect(int index) const {
    // Row index's bottom lies below(index) above the content's bottom and its top lies below(index
    // + 1) above it. With rows of 50 and 60 and a content height of 200, row 1 spans y 90 to 150.
    return QRect(0, contentHeight() - below(index + 1), viewport()->width(), heightOf(index));
}

std::pair<int, int> RoomMessageList::cellsBetween(int top, int bottom) const {
    // In distances from the list's bottom the view covers [height - bottom, height - top).
    const QList<int> &sums = prefix();
    const int height = contentHeight();
    const int low = height - bottom;
    const int high = height - top;
    // first is the first row whose far edge, sums[i + 1], lies beyond low. With heights 50, 60 and
    // 70 the sums are 0, 50, 110, 180; with a content height of 180 and a view from 0 to 100, low
    // is 80, so first is 1.
    const int first = int(std::upper_bound(sums.cbegin() + 1, sums.cend(), low) - (sums.cbegin() + 1));
    // last is one past the last row whose near edge, sums[i], lies below high. In the same example
    // high is 180, so last is 3 and rows 1 and 2 are built.
    const int last = int(std::lower_bound(sums.cbegin(), sums.cend() - 1, high) - sums.cbegin());
    return {std::min(first, count()), std::clamp(last, first, count())};
}

void RoomMessageList::cellBuilt(int index, QWidget *cell) {
    const int width = viewport()->width();
    const int measured = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
    const QString &key = m_keys.at(index);
    if (m_heights.value(key) != measured) {
        m_heights.insert(key, measured);
        // Only the sums from this row upward go stale; the rows beneath keep their positions.
        heightsChangedFrom(index);
    }
}

int RoomMessageList::keptPosition(int end) const {
    // Rows that join above or below keep the rows in view where they are, even in passing.
    return std::max(0, end - m_fromNewest);
}

void RoomMessageList::resizeEvent(QResizeEvent *event) {
    anchored([&] {
        // A new width changes every height: measure again as rows are built.
        if (event->size().width() != event->oldSize().width()) {
            // With the cache cleared, every row falls back to the estimate until it is built again
            // at the new width.
            m_heights.clear();
            heightsChangedFrom(0);
            reload();
        }
        LazyScrollView::resizeEvent(event);
    });
}

void RoomMessageList::scrollContentsBy(int dx, int dy) {
    // Only a scroll that comes from outside an anchored change records a new distance from the
    // newest end.
    if (!m_anchoring)
        m_fromNewest = std::max(0, maximum() - position());
    anchored([&] { LazyScrollView::scrollContentsBy(dx, dy); });
}

void RoomMessageList::settle() {
    // Clamped to the scroll range, so a list that shrank leaves the view at its top rather than
    // asking for a place past it.
    m_fromNewest = std::min(m_fromNewest, maximum());
    // A scroll can build cells whose measured heights move the maximum again, so the wanted
    // position is worked out anew, up to four times.
    for (int pass = 0; pass < 4; ++pass) {
        const int wanted = std::max(0, maximum() - m_fromNewest);
        if (position() == wanted)
            break;
        scrollTo(wanted);
    }
}
