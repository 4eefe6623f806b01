/*
 * Subscribes to cloud reachability on construction and shows the bar only once an outage has
 * lasted kCloudUnreachableNotice. The bar is hidden as soon as the cloud can be reached again.
 */
#include "app/widgets/cloud_unreachable_bar.h"

#include "app/platform/cloud_app.h"

#include <algorithm>
#include <utility>

CloudUnreachableBar::CloudUnreachableBar(QWidget *area, vemora::toolkit::MessageBar look,
                                         vemora::toolkit::Clock &clock)
    : BottomBar(area)
    , m_look(std::move(look))
    , m_clock(clock)
    , m_reachability(
          CloudApp::watchReachability([this](bool reachable, std::chrono::milliseconds unanswered) {
              reachabilityChanged(reachable, unanswered);
          })) {}

void CloudUnreachableBar::reachabilityChanged(bool reachable, std::chrono::milliseconds unanswered) {
    // Repeated reports of the same state are ignored, so further failures during an outage do not
    // restart the wait.
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    if (reachable) {
        hide();
        return;
    }
    const int outage = ++m_outages;
    // The wait is the notice period minus the time already gone unanswered, floored at zero: 4 s
    // unanswered leaves 6 s, and 12 s leaves none.
    const auto left = std::max(std::chrono::milliseconds::zero(),
                               std::chrono::milliseconds(kCloudUnreachableNotice) - unanswered);
    m_clock.singleShot(left, this, [this, outage] {
        // If the cloud came back and went out again in the meantime, m_outages has moved on and
        // this earlier timer does nothing.
        if (outage == m_outages && !m_reachable)
            showBar(m_look);
    });
}
