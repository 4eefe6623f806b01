#include "app/widgets/cloud_unreachable_bar.h"

#include "app/platform/cloud_app.h"

#include <utility>

CloudUnreachableBar::CloudUnreachableBar(QWidget *area, vemora::toolkit::MessageBar look,
                                         vemora::toolkit::Clock &clock)
    : BottomBar(area)
    , m_look(std::move(look))
    , m_clock(clock)
    , m_reachability(
          CloudApp::watchReachability([this](bool reachable) { reachabilityChanged(reachable); })) {}

void CloudUnreachableBar::reachabilityChanged(bool reachable) {
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    if (reachable) {
        hide();
        return;
    }
    const int outage = ++m_outages;
    m_clock.singleShot(kCloudUnreachableNotice, this, [this, outage] {
        if (outage == m_outages && !m_reachable)
            showBar(m_look);
    });
}
