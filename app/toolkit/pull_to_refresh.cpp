/*
 * Filters every event in the application but acts only on those aimed at the wrapped view's
 * viewport or its descendants. A press at the top starts a drag, moves set the pull to half the
 * distance dragged, and letting go either starts a refresh or springs back. A refresh spins the
 * indicator until the task from onRefresh ends. The Indicator child draws itself from the owner's
 * pull and refresh state.
 */
#include "app/toolkit/pull_to_refresh.h"

#include "app/toolkit/core/async.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace vemora::toolkit {

namespace {

constexpr int kIndicatorSize = 40;

} // namespace

// Draws the round indicator; it lets every press through to the view below.
class PullToRefresh::Indicator : public QWidget {
public:
    explicit Indicator(PullToRefresh *owner)
        : QWidget(owner)
        , m_owner(owner) {
        // Mouse events pass through the indicator to the view beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kIndicatorSize, kIndicatorSize);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_owner->m_background);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        QPen pen(m_owner->m_spinner, m_owner->m_strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. A pull of
        // 32 gives progress 0.5, an arc starting at twelve o'clock and running 150 degrees
        // clockwise.
        const qreal progress = std::min(1.0, m_owner->m_pulled / kTriggerDistance);
        // While refreshing, a fixed 270-degree arc rotates with the animation's value.
        const int start = m_owner->m_refreshing ? m_owner->m_spin.currentValue().toInt() : 90 * 16;
        const int span = m_owner->m_refreshing ? 270 * 16 : int(-300 * 16 * progress);
        painter.drawArc(QRectF(rect()).adjusted(11, 11, -11, -11), start, span);
    }

private:
    PullToRefresh *m_owner;
};

PullToRefresh::PullToRefresh(QAbstractScrollArea *view, Refresh onRefresh, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_onRefresh(std::move(onRefresh))
    , m_indicator(new Indicator(this))
    , m_spinner(palette().color(QPalette::Highlight)) {
    view->setParent(this);
    m_indicator->hide();
    m_indicator->raise();
    // Presses land on the cells first; watching the whole application sees drags that start on them.
    qApp->installEventFilter(this);
    m_spin.setStartValue(0);
    m_spin.setEndValue(-360 * 16);
    m_spin.setDuration(1000);
    // A loop count of -1 repeats the one-second turn until finishRefresh stops it.
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, m_indicator, qOverload<>(&QWidget::update));
}

void PullToRefresh::setColours(QColor spinner, QColor background) {
    m_spinner = spinner;
    m_background = background;
    m_indicator->update();
}

bool PullToRefresh::atTop() const {
    return m_view->verticalScrollBar()->value() == 0;
}

void PullToRefresh::resizeEvent(QResizeEvent *) {
    m_view->setGeometry(rect());
    // Re-centres the indicator for the new width.
    pullTo(m_pulled);
}

void PullToRefresh::pullTo(qreal distance) {
    // Dragging upward gives a negative distance, which counts as no pull.
    m_pulled = std::max(0.0, distance);
    const bool visible = m_refreshing || m_pulled > 0;
    // The indicator follows the pull up to 96 pixels (1.5 times the trigger) and stays at 64 while
    // refreshing; its top sits at travel minus 40, so a pull of 20 shows only its lower half.
    const int travel =
        m_refreshing ? kTriggerDistance : int(std::min<qreal>(m_pulled, kTriggerDistance * 1.5));
    m_indicator->move((width() - kIndicatorSize) / 2, travel - kIndicatorSize);
    m_indicator->setVisible(visible);
    m_indicator->raise();
    m_indicator->update();
}

void PullToRefresh::release() {
    // -1 means no drag is in progress.
    m_dragStartY = -1;
    if (m_refreshing)
        return;
    if (m_pulled >= kTriggerDistance)
        startRefresh();
    else
        pullTo(0);
}

void PullToRefresh::startRefresh() {
    m_refreshing = true;
    m_spin.start();
    pullTo(kTriggerDistance);
    // The task from m_onRefresh is created now and moved into the coroutine. Finish's destructor
    // runs however the frame ends, and the QPointer skips the call when the widget has been
    // deleted.
    unawaited([](QPointer<PullToRefresh> self, QCoro::Task<> work) -> QCoro::Task<> {
        // Finished or failed, the spinner goes; the failure itself is the hook's.
        struct Finish {
            QPointer<PullToRefresh> owner;
            ~Finish() {
                if (owner)
                    owner->finishRefresh();
            }
        } finish{self};
        co_await std::move(work);
    }(this, m_onRefresh()));
}

void PullToRefresh::finishRefresh() {
    m_refreshing = false;
    m_spin.stop();
    pullTo(0);
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != m_view->viewport() && !m_view->viewport()->isAncestorOf(widget)))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A drag can only start while the view is at its top and no refresh is running.
        if (!m_refreshing && atTop())
            m_dragStartY = static_cast<QMouseEvent *>(event)->globalPosition().y();
        return false;
    case QEvent::MouseMove:
        if (m_dragStartY >= 0 && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            // Half the finger distance: dragging 128 pixels reaches the 64-pixel trigger.
            pullTo((static_cast<QMouseEvent *>(event)->globalPosition().y() - m_dragStartY) / 2);
            // A move is swallowed only while something is pulled, so an upward drag still reaches
            // the view.
            return m_pulled > 0;
        }
        return false;
    case QEvent::MouseButtonRelease: {
        // A pull is not a tap on the cell it started on.
        const bool pulled = m_pulled > 0 && !m_refreshing;
        if (m_dragStartY >= 0)
            release();
        return pulled;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Cells leave the wheel to the viewport; it is counted there, once.
        if (widget != m_view->viewport())
            return false;
        // A positive y delta scrolls toward the top. Any other wheel input springs a partial pull
        // back and is left to the view.
        if (m_refreshing || !atTop() || wheel->angleDelta().y() <= 0) {
            if (m_pulled > 0 && !m_refreshing)
                pullTo(0);
            return false;
        }
        // One 120-step notch pulls 30 pixels, so the third notch reaches 90, past the trigger, and
        // the refresh starts without a release.
        pullTo(m_pulled + wheel->angleDelta().y() / 4.0);
        if (m_pulled >= kTriggerDistance)
            release();
        return true;
    }
    default:
        return false;
    }
}

} // namespace vemora::toolkit
