#pragma once

#include <chrono>
#include <functional>

namespace vemora::bench {

// What the window's thread did while a case ran, as its event loop saw it.
struct LoopFigures {
    // The longest time between two turns of the loop: how long the window could not answer the member.
    double longestStallMs = 0;
    // The time the loop was held, at work or waiting, beyond the 2 ms a turn may take unnoticed.
    double heldMs = 0;
    // The processor time the thread spent meanwhile; the rest of `heldMs` it waited.
    double cpuMs = 0;
};

// Turns the event loop of the calling thread until `done` answers true or `limit` has passed, and tells
// how the loop fared: a 1 ms timer records the gaps between its turns. `done` is asked on the loop and
// must not block. `finished`, when given, learns whether `done` was met.
LoopFigures watchLoopUntil(const std::function<bool()> &done, std::chrono::milliseconds limit,
                           bool *finished = nullptr);

} // namespace vemora::bench
