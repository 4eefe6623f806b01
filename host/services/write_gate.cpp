/*
 * Counters of started and answered writes decide when held work runs: each held item carries the
 * started count from when it was held.
 */
#include "host/services/write_gate.h"

void WriteGate::writeAnswered() {
    ++m_answered;
    // With 3 started and 1 answered, work held now is tagged 3 and runs on the second answer after
    // this.
    while (!m_held.empty() && m_held.front().first <= m_answered) {
        const std::function<void()> dispatch = std::move(m_held.front().second);
        m_held.pop_front();
        dispatch();
    }
}

void WriteGate::afterWrites(std::function<void()> dispatch) {
    if (m_answered == m_started) {
        dispatch();
        return;
    }
    m_held.emplace_back(m_started, std::move(dispatch));
}

void WriteGate::clear() {
    m_started = m_answered = 0;
    m_held.clear();
}
