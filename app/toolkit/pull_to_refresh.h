#pragma once

#include <QAbstractScrollArea>
#include <QCoroTask>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace vemora::toolkit {

// Wraps a scrolling view: pulling it down past its top (dragging, or the wheel at the top) far enough
// starts `onRefresh`, and a spinner shows at the top until that work has finished.
class PullToRefresh : public QWidget {
    Q_OBJECT
public:
    using Refresh = std::function<QCoro::Task<>()>;
    static constexpr int kTriggerDistance = 64;

    PullToRefresh(QAbstractScrollArea *view, Refresh onRefresh, QWidget *parent = nullptr);

    void setColours(QColor spinner, QColor background);
    void setStrokeWidth(qreal width) { m_strokeWidth = width; }
    bool isRefreshing() const { return m_refreshing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Indicator;

    bool atTop() const;
    void pullTo(qreal distance);
    void release();
    void startRefresh();
    void finishRefresh();

    QAbstractScrollArea *m_view;
    Refresh m_onRefresh;
    QWidget *m_indicator;
    QColor m_spinner;
    QColor m_background = Qt::white;
    qreal m_strokeWidth = 2.5;
    qreal m_pulled = 0;
    qreal m_dragStartY = -1;
    bool m_refreshing = false;
    QVariantAnimation m_spin;
};

} // namespace vemora::toolkit
