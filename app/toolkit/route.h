#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class QAbstractButton;

namespace vemora::toolkit {

enum class RouteKind {
    Screen,           // an opaque page that covers what is below it
    FullScreenDialog, // a page opened as a dialog: its top bar offers a close cross instead of a back arrow
    Dialog,           // modal content centred over a barrier
    BottomSheet,      // modal content along the bottom edge over a barrier
};

struct RouteOptions {
    RouteKind kind = RouteKind::Screen;
    bool dismissible = true;  // modal routes: a tap on the barrier, Escape or going back closes them
    bool transparent = false; // bottom sheets: the content draws its own background

    static RouteOptions screen() { return {}; }
    static RouteOptions fullScreenDialog() { return {.kind = RouteKind::FullScreenDialog}; }
    static RouteOptions dialog(bool dismissible = true) {
        return {.kind = RouteKind::Dialog, .dismissible = dismissible};
    }
    static RouteOptions bottomSheet(bool transparent = false) {
        return {.kind = RouteKind::BottomSheet, .transparent = transparent};
    }
    bool isModal() const { return kind == RouteKind::Dialog || kind == RouteKind::BottomSheet; }
};

class Route;

namespace detail {
struct RouteState;
} // namespace detail

// Names one pushed route, also after it has gone: its result can be awaited, and closing it by this
// handle never closes another route.
class RouteHandle {
public:
    RouteHandle() = default;

    bool isActive() const;
    Route *route() const;
    // What the route was popped with; an invalid QVariant when it was removed without a result.
    QCoro::Task<QVariant> result() const;

    bool operator==(const RouteHandle &other) const { return m_state == other.m_state; }

private:
    friend class Route;
    explicit RouteHandle(std::shared_ptr<detail::RouteState> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<detail::RouteState> m_state;
};

// One entry of the navigator's stack: fills the navigator, draws the barrier of modal routes and places
// its content as its kind says.
class Route : public QWidget {
    Q_OBJECT
public:
    Route(QWidget *content, RouteOptions options, QWidget *parent);

    // The shade a modal route lays over everything below it.
    static QColor barrierColour();

    const RouteOptions &options() const { return m_options; }
    QWidget *content() const { return m_content; }
    RouteHandle handle() const { return RouteHandle(m_state); }

    void finish(const QVariant &result);
    void rememberFocus();
    // Gives the keyboard to the widget that had it when this route was covered, or else to the route's
    // first text field, so that a form opens ready to type in, or else to its first widget that takes
    // focus.
    void focusContent();

signals:
    void barrierTapped();
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect contentGeometry() const;
    // What Enter presses, as Space presses a focused button: the focused button itself, or else the
    // content's default button (QPushButton::isDefault).
    QAbstractButton *enterButton() const;

    QWidget *m_content;
    RouteOptions m_options;
    std::shared_ptr<detail::RouteState> m_state;
    QPointer<QWidget> m_lastFocus;
};

} // namespace vemora::toolkit
