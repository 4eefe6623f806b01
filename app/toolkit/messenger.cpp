/*
 * Shows queued message bars one at a time. showMessageBar adds a bar to the queue and calls
 * showNext only when nothing is showing. showNext shows the next bar, or hides the bar area once
 * the queue is empty.
 */
#include "app/toolkit/messenger.h"

namespace vemora::toolkit {

Messenger::Messenger(QWidget *area, GlobalKey<Messenger> *key, Clock &clock)
    : BottomBar(area)
    , m_clock(clock) {
    if (key)
        key->attach(this);
}

void Messenger::showMessageBar(const GlobalKey<Messenger> &key, const MessageBar &bar) {
    if (auto *messenger = key.currentState())
        messenger->showMessageBar(bar);
}

void Messenger::showMessageBar(const MessageBar &bar) {
    m_queue.enqueue(bar);
    if (!m_showing)
        showNext();
}

void Messenger::hideCurrentMessageBar(const GlobalKey<Messenger> &key) {
    if (auto *messenger = key.currentState())
        messenger->hideCurrentMessageBar();
}

void Messenger::hideCurrentMessageBar() {
    if (m_showing)
        showNext();
}

void Messenger::showNext() {
    // Bumped on every advance, early hides and empty queues included, so the timer of any earlier
    // bar finds a newer turn and does nothing.
    ++m_turn;
    if (m_queue.isEmpty()) {
        m_showing = false;
        hide();
        return;
    }
    const MessageBar bar = m_queue.dequeue();
    m_showing = true;
    showBar(bar);
    m_clock.singleShot(bar.duration, this, [this, turn = m_turn] {
        if (turn == m_turn)
            showNext();
    });
}

} // namespace vemora::toolkit
