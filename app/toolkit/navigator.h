#pragma once

#include "app/toolkit/global_key.h"
#include "app/toolkit/route.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace vemora::toolkit {

// The stack of routes of the navigation area. The first screen is given when it is built; the stack
// never becomes empty.
class Navigator : public QWidget {
    Q_OBJECT
public:
    Navigator(QWidget *firstScreen, GlobalKey<Navigator> *key = nullptr, QWidget *parent = nullptr);

    // The navigator above `context`; throws ProviderNotFound when there is none.
    static Navigator &of(const QWidget *context);

    // Puts `content` on top and hands the keyboard to it. Await handle.result() for what it is popped
    // with.
    RouteHandle push(QWidget *content, RouteOptions options = {});
    // Closes the top route with `result`. The last route stays: a navigator always shows a screen.
    void pop(const QVariant &result = {});
    // Going back (Escape): closes the top route unless it is a modal that may not be dismissed, or the
    // last route. Returns whether a route was closed.
    bool maybePop();
    // Closes exactly the route `route` names; nothing when it has already gone.
    void removeRoute(const RouteHandle &route, const QVariant &result = {});
    // Removes every route and shows `screen` as the only one.
    void popToFirstAndReplace(QWidget *screen);
    // On the next turn of the event loop, when `context` still exists, replaces every route of its
    // navigator with the screen `makeScreen` builds then.
    static void replaceAllOnNextTurn(QWidget *context, std::function<QWidget *()> makeScreen);

    int depth() const { return int(m_routes.size()); }
    // The place of `route` in the stack counted from the first page; -1 when it is not in it.
    int indexOf(const Route *route) const { return int(m_routes.indexOf(route)); }
    RouteHandle top() const { return m_routes.last()->handle(); }
    // How many modal routes lie over the topmost page, each over its own barrier.
    int modalsOnTop() const;

signals:
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void close(Route *route, const QVariant &result);
    void restack();

    QList<Route *> m_routes;
};

} // namespace vemora::toolkit
