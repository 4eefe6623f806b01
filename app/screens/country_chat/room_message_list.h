#pragma once

#include "app/toolkit/lazy_scroll_view.h"

#include <QHash>
#include <QList>
#include <QVariantAnimation>

#include <functional>

// A lazily built list anchored at its bottom: row 0 is drawn lowest and the rows rise above it. The
// distance from the bottom stays put while rows are added at either end or measured, so that new
// messages below and older pages above never move what the member is reading.
class RoomMessageList : public vemora::toolkit::LazyScrollView {
    Q_OBJECT
public:
    // Names each row, so that its measured height follows it when rows move.
    using RowKey = std::function<QString(int index)>;

    explicit RoomMessageList(RowKey rowKey, QWidget *parent = nullptr);

    // The rows changed (`count` of them) from row `unchanged` on; the rows before it keep their keys,
    // heights and built cells, so that a page added at the far end rebuilds nothing already shown.
    void showRows(int count, int unchanged = 0);
    // Pixels between the view and the bottom (the newest end).
    int offsetFromNewest() const { return m_fromNewest; }
    // Pixels between the view and the top (the oldest end).
    int offsetFromOldest() const { return position(); }
    // Glides to the bottom over half a second.
    void scrollToNewest();

protected:
    int contentHeight() const override;
    QRect cellRect(int index) const override;
    std::pair<int, int> cellsBetween(int top, int bottom) const override;
    void cellBuilt(int index, QWidget *cell) override;
    int keptPosition(int end) const override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int kEstimatedRowHeight = 72;

    int heightOf(int index) const;
    // Forgets the sums of the heights from row `index` on.
    void heightsChangedFrom(int index);
    // Heights of rows [0, index) together: the distance of row `index`'s bottom from the list's bottom.
    int below(int index) const;
    const QList<int> &prefix() const;
    // Moves the view back to the kept distance from the bottom after a change of heights or rows.
    void settle();
    template <typename Change> void anchored(Change change);

    RowKey m_rowKey;
    // Each row's key, asked once when the row joins: a room holds many thousands of rows.
    QList<QString> m_keys;
    QHash<QString, int> m_heights;
    // m_prefix[i] for i up to m_prefixValid is the sum of the heights of rows [0, i); the rest is
    // summed again when asked.
    mutable QList<int> m_prefix{0};
    mutable int m_prefixValid = 0;
    int m_fromNewest = 0;
    bool m_anchoring = false;
    QVariantAnimation m_glide;
};
