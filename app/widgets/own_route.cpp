#include "app/widgets/own_route.h"

#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"

using namespace vemora::toolkit;

// Removes the nearest Route ancestor, by its handle, from that route's own Navigator.
void closeOwnRoute(const QWidget *view) {
    if (auto *route = nearestAncestor<Route>(view))
        Navigator::of(route).removeRoute(route->handle());
}
