// SPDX-License-Identifier: MIT
// A millisecond clock and sleep, injected so that frame pacing can be tested without waiting.
#pragma once

#include <cstdint>

namespace blockedit::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() = 0;  // monotonic, 1 ms resolution
    // Sleeps until nowMs() would first return `targetMs`: waking on the millisecond boundary
    // itself, not a fraction of a millisecond after it as a relative sleep from nowMs() would.
    virtual void sleepUntilMs(std::int64_t targetMs) = 0;
};

}  // namespace blockedit::platform
