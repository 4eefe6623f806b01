#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

// Keeps this process's reads after its writes: a read, count or live query started while writes are under
// way is sent on once every write started before it has answered, so that it sees them. It blocks
// nothing: what it holds waits in a list. Writes answer in the order they started (one writer thread).
// On the main thread.
class WriteGate {
public:
    void writeStarted() { ++m_started; }
    // Sends on what waited for this write and no later one.
    void writeAnswered();
    // Runs `dispatch` now when no write is under way, otherwise once the writes started so far answered.
    void afterWrites(std::function<void()> dispatch);
    // Forgets the writes under way and drops what waited for them (the backend closed).
    void clear();

private:
    std::uint64_t m_started = 0;
    std::uint64_t m_answered = 0;
    // Each with the number of writes it waits for, oldest first.
    std::deque<std::pair<std::uint64_t, std::function<void()>>> m_held;
};
