#pragma once

#include "app/toolkit/bottom_bar.h"
#include "app/toolkit/core/clock.h"
#include "app/toolkit/global_key.h"

#include <QQueue>

namespace vemora::toolkit {

// Shows message bars along the bottom of the widget it is laid over, one at a time, each for its own
// duration; bars shown meanwhile wait their turn in order.
class Messenger : public BottomBar {
    Q_OBJECT
public:
    Messenger(QWidget *area, GlobalKey<Messenger> *key = nullptr, Clock &clock = Clock::system());

    void showMessageBar(const MessageBar &bar);
    // Through the application-wide key; nothing happens while no messenger exists.
    static void showMessageBar(const GlobalKey<Messenger> &key, const MessageBar &bar);
    // Takes the bar showing now away before its time, for news that makes it stale; the next waiting
    // bar shows at once.
    void hideCurrentMessageBar();
    static void hideCurrentMessageBar(const GlobalKey<Messenger> &key);

private:
    void showNext();

    Clock &m_clock;
    QQueue<MessageBar> m_queue;
    bool m_showing = false;
    // Counts the bars shown, so that the timer of a bar taken away early ends nothing.
    int m_turn = 0;
};

} // namespace vemora::toolkit
