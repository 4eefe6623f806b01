#pragma once

#include "app/toolkit/bottom_bar.h"
#include "app/toolkit/core/clock.h"
#include "engine/event_channel.h"

#include <chrono>

// How long the cloud does not answer before the member is told: a restart of the server passes unseen.
inline constexpr std::chrono::seconds kCloudUnreachableNotice{10};

// A red bar along the bottom of the area, shown once the cloud has not answered for
// kCloudUnreachableNotice (counted from the first unanswered call, which may be some time before the
// cloud is known to be out of reach) and until it can be reached again. It stands apart from the queue of
// message bars, which go on showing over it meanwhile.
class CloudUnreachableBar : public vemora::toolkit::BottomBar {
    Q_OBJECT
public:
    CloudUnreachableBar(QWidget *area, vemora::toolkit::MessageBar look,
                        vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system());

private:
    void reachabilityChanged(bool reachable, std::chrono::milliseconds unanswered);

    vemora::toolkit::MessageBar m_look;
    vemora::toolkit::Clock &m_clock;
    // Counts the times the cloud went out of reach, so that the notice of an outage that ended does
    // nothing.
    int m_outages = 0;
    bool m_reachable = true;
    engine::EventSubscription m_reachability;
};
