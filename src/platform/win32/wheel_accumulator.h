// SPDX-License-Identifier: MIT
// Wheel deltas gathered into whole notches, so that the fractions a high-resolution wheel sends
// add up instead of each being dropped.
#pragma once

namespace blockedit::platform {

class WheelAccumulator {
public:
    static constexpr int deltaPerNotch = 120;  // WHEEL_DELTA

    // Adds one message's delta (a 16-bit value) and returns the whole notches it completes, as a delta of
    // deltaPerNotch per notch; what is left of a notch waits for the next turn the same way.
    int add(int delta);

private:
    int pending_ = 0;  // always less than one notch either way
};

}  // namespace blockedit::platform
