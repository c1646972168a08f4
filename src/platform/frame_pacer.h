// SPDX-License-Identifier: MIT
// Paces presented frames to a rate on a millisecond clock: at 60 Hz the targets advance by
// 16, 17, 17 ms in turn (1000 ms per 60 frames), and a late frame restarts the schedule
// instead of catching up.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace blockedit::platform {

class FramePacer {
public:
    // Starts the schedule now. A rate of 0 or less disables pacing.
    FramePacer(Clock& clock, int hertz);

    // Sleeps until the next frame's target time.
    void waitForNextFrame();

private:
    Clock& clock_;
    int hertz_;
    std::int64_t periodMs_;
    std::int64_t remainder_;
    std::int64_t accumulator_ = 0;
    std::int64_t targetMs_;
};

}  // namespace blockedit::platform
