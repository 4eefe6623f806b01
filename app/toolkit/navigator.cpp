/*
 * Keeps the routes of one navigation area in a list from bottom to top, each Route a child widget
 * filling the navigator. push and close are the ways in and out. Both restack the routes and emit
 * stackChanged, and close answers the route's pusher through finish once the route has left the
 * list. pop, maybePop and removeRoute leave a lone route in place; popToFirstAndReplace pushes the
 * new screen before finishing the old ones.
 */
#include "app/toolkit/navigator.h"

#include "app/toolkit/provider.h"

#include <QTimer>

namespace vemora::toolkit {

Navigator::Navigator(QWidget *firstScreen, GlobalKey<Navigator> *key, QWidget *parent)
    : QWidget(parent) {
    if (key)
        key->attach(this);
    push(firstScreen);
}

Navigator &Navigator::of(const QWidget *context) {
    if (auto *navigator = nearestAncestor<Navigator>(context))
        return *navigator;
    throw ProviderNotFound(typeid(Navigator));
}

RouteHandle Navigator::push(QWidget *content, RouteOptions options) {
    // The route about to be covered is told to remember its focus before the new route takes the
    // keyboard.
    if (!m_routes.isEmpty())
        m_routes.last()->rememberFocus();
    auto *route = new Route(content, options, this);
    m_routes.append(route);
    connect(route, &Route::barrierTapped, this, [this, route] {
        if (route->options().dismissible)
            close(route, {});
    });
    // A back request from a route that is no longer on top is ignored.
    connect(route, &Route::backRequested, this, [this, route] {
        if (route == m_routes.last())
            maybePop();
    });
    route->setGeometry(rect());
    route->show();
    route->raise();
    restack();
    route->focusContent();
    emit stackChanged();
    return route->handle();
}

void Navigator::pop(const QVariant &result) {
    if (m_routes.size() > 1)
        close(m_routes.last(), result);
}

bool Navigator::maybePop() {
    Route *top = m_routes.last();
    // With two routes and a non-dismissible modal on top, nothing closes and false is returned;
    // with a single route, false is returned too.
    if (m_routes.size() < 2 || (top->options().isModal() && !top->options().dismissible))
        return false;
    close(top, {});
    return true;
}

void Navigator::removeRoute(const RouteHandle &route, const QVariant &result) {
    Route *target = route.route();
    if (target && m_routes.contains(target) && m_routes.size() > 1)
        close(target, result);
}

void Navigator::popToFirstAndReplace(QWidget *screen) {
    // The old routes are copied out and the list emptied before push, so the new screen becomes
    // the only route.
    const QList<Route *> old = m_routes;
    m_routes.clear();
    push(screen);
    // The pushers of the removed routes are answered from the top down, as if each had been popped.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        (*it)->hide();
        (*it)->finish({});
        (*it)->deleteLater();
    }
}

void Navigator::replaceAllOnNextTurn(QWidget *context, std::function<QWidget *()> makeScreen) {
    // The timer belongs to context, so it never fires once context is gone, and makeScreen runs
    // only on that later turn.
    QTimer::singleShot(0, context, [context, makeScreen = std::move(makeScreen)] {
        Navigator::of(context).popToFirstAndReplace(makeScreen());
    });
}

int Navigator::modalsOnTop() const {
    int modals = 0;
    // Counts from the top while the routes are modal: page, modal, modal gives 2; page, modal,
    // page gives 0.
    for (auto it = m_routes.rbegin(); it != m_routes.rend() && (*it)->options().isModal(); ++it)
        ++modals;
    return modals;
}

void Navigator::close(Route *route, const QVariant &result) {
    // Noted before the removal, because only closing the top route moves the focus to the new top.
    const bool wasTop = route == m_routes.last();
    m_routes.removeOne(route);
    // The route may be closing itself from one of its own handlers: it goes once they have returned.
    route->hide();
    route->deleteLater();
    restack();
    if (wasTop)
        m_routes.last()->focusContent();
    // The pusher is answered only after the stack and the focus are settled.
    route->finish(result);
    emit stackChanged();
}

void Navigator::restack() {
    // Everything from the topmost page upwards is shown; the pages below it are covered and hidden.
    bool covered = false;
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        (*it)->setVisible(!covered);
        // Walking from the top, a route stays visible until the first non-modal route has been
        // passed: with page A, page B and modal M, M and B show and A is hidden.
        covered = covered || !(*it)->options().isModal();
    }
}

void Navigator::resizeEvent(QResizeEvent *) {
    for (Route *route : std::as_const(m_routes))
        route->setGeometry(rect());
}

} // namespace vemora::toolkit
