/*
 * A Route holds one content widget, places it by its kind, and paints either an opaque page or a
 * barrier beneath it. It also sends key presses, Tab focus and barrier taps to the right place.
 * Its outcome lives in a shared RouteState that RouteHandle holds, so a handle can still query and
 * await the result after the Route widget is gone. finish records the result once and fires the
 * wakeup that result() waits on.
 */
#include "app/toolkit/route.h"

#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/toolkit/core/wakeup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vemora::toolkit {

namespace {

constexpr int kDialogInsetX = 40;
constexpr int kDialogInsetY = 24;
constexpr int kDialogMinWidth = 280;

// A widget can take focus here when it is visible within its window, enabled and accepts Tab
// focus.
bool takesFocus(const QWidget *w) {
    return w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

bool isTextField(const QWidget *w) {
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

} // namespace

// What outlives a route: whether it has gone and what it gave back.
struct detail::RouteState {
    bool finished = false;
    QVariant result;
    // The pointer becomes null once the Route widget is deleted.
    QPointer<Route> route;
    Wakeup done;
};

bool RouteHandle::isActive() const {
    return m_state && !m_state->finished;
}

Route *RouteHandle::route() const {
    return isActive() ? m_state->route.data() : nullptr;
}

QCoro::Task<QVariant> RouteHandle::result() const {
    // The local copy of the shared state keeps it alive across the suspension, even if the handle
    // itself goes away.
    auto state = m_state;
    if (!state)
        co_return QVariant{};
    co_await state->done;
    // A copy: QCoro 0.8 moves from an lvalue given to co_return, and the result may be awaited again.
    co_return QVariant(state->result);
}

Route::Route(QWidget *content, RouteOptions options, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_options(options)
    , m_state(std::make_shared<detail::RouteState>()) {
    m_state->route = this;
    setFocusPolicy(Qt::ClickFocus);
    content->setParent(this);
    // The filter watches the content for layout requests.
    content->installEventFilter(this);
    content->show();
}

QColor Route::barrierColour() {
    // Black at an alpha of 138 out of 255.
    return {0, 0, 0, 138};
}

void Route::finish(const QVariant &result) {
    // Only the first call counts; later results are ignored.
    if (m_state->finished)
        return;
    m_state->finished = true;
    m_state->result = result;
    m_state->done.fire();
}

QRect Route::contentGeometry() const {
    const QRect area = rect();
    switch (m_options.kind) {
    case RouteKind::Screen:
    case RouteKind::FullScreenDialog:
        return area;
    case RouteKind::Dialog: {
        const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
        // In an 800x600 area, a hint of 200x900 gives width max(280, 200) = 280 and height
        // min(900, 552) = 552, at x = 400 - 140 + 1 = 261. An area narrower than 360 makes the
        // width area minus 80, below the minimum.
        const int width = std::min(area.width() - 2 * kDialogInsetX, std::max(kDialogMinWidth, hint.width()));
        const int wanted = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : hint.height();
        const int height = std::min(wanted, area.height() - 2 * kDialogInsetY);
        return QRect(area.center().x() - width / 2 + 1, area.center().y() - height / 2 + 1, width, height);
    }
    case RouteKind::BottomSheet: {
        // Full width, anchored to the bottom: in a 400x800 area, a wanted height of 300 starts at
        // y 500.
        const int wanted = m_content->hasHeightForWidth()
                               ? m_content->heightForWidth(area.width())
                               : m_content->sizeHint().expandedTo(m_content->minimumSize()).height();
        const int height = std::min(wanted, area.height());
        return QRect(0, area.height() - height, area.width(), height);
    }
    }
    return area;
}

void Route::rememberFocus() {
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        m_lastFocus = focused;
}

void Route::focusContent() {
    if (m_lastFocus && isAncestorOf(m_lastFocus) && takesFocus(m_lastFocus)) {
        m_lastFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *first = nullptr;
    // Walks the focus chain around until it returns to the route. The first editable text field
    // wins, otherwise the first focusable widget; with none, the route takes focus itself.
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !takesFocus(w))
            continue;
        if (isTextField(w)) {
            first = w;
            break;
        }
        if (!first)
            first = w;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void Route::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const Theme *theme = Provider::maybeOf<Theme>(this);
    if (!m_options.isModal()) {
        // Pages are opaque, on the screen background: the routes below them need not be drawn.
        painter.fillRect(rect(), theme ? theme->background : palette().color(QPalette::Window));
        return;
    }
    painter.fillRect(rect(), barrierColour());
    // A bottom sheet gets its own panel under the content, in the theme's card colour or the
    // palette's window colour when no Theme is provided.
    if (m_options.kind == RouteKind::BottomSheet && !m_options.transparent)
        painter.fillRect(m_content->geometry(), theme ? theme->card : palette().color(QPalette::Window));
}

void Route::resizeEvent(QResizeEvent *) {
    m_content->setGeometry(contentGeometry());
}

bool Route::eventFilter(QObject *watched, QEvent *event) {
    // Content whose size hint changes (a text arrives, a row appears) is placed again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        m_content->setGeometry(contentGeometry());
    return QWidget::eventFilter(watched, event);
}

void Route::mousePressEvent(QMouseEvent *event) {
    // The press is always accepted, so it never reaches the routes below. A tap outside a modal's
    // content only emits barrierTapped; closing is left to listeners.
    event->accept();
    if (m_options.isModal() && !m_content->geometry().contains(event->position().toPoint()))
        emit barrierTapped();
}

void Route::keyPressEvent(QKeyEvent *event) {
    // Escape and Back only emit backRequested; the route does not close itself.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        emit backRequested();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QAbstractButton *button = enterButton()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// A focused, enabled, non-checkable button inside the route comes first. Otherwise it is the first
// visible, enabled default push button in the content, in findChildren order.
QAbstractButton *Route::enterButton() const {
    auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (focused && isAncestorOf(focused) && !focused->isCheckable() && focused->isEnabled())
        return focused;
    for (QPushButton *button : m_content->findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isVisibleTo(this) && button->isEnabled())
            return button;
    }
    return nullptr;
}

bool Route::focusNextPrevChild(bool next) {
    // Tab cycles inside the top route; the screens below it are out of reach.
    QWidget *start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget *w = start;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != this && isAncestorOf(w) && takesFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != start);
    // True even when nothing took focus, so Qt never moves focus outside the top route.
    return true;
}

} // namespace vemora::toolkit
