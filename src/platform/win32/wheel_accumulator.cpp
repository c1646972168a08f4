// SPDX-License-Identifier: MIT
#include "platform/win32/wheel_accumulator.h"

namespace blockedit::platform {

int WheelAccumulator::add(int delta) {
    // A turn back the other way first cancels what was pending: the fraction is no notch.
    if ((pending_ > 0 && delta < 0) || (pending_ < 0 && delta > 0)) pending_ = 0;
    const int total = pending_ + delta;
    pending_ = total % deltaPerNotch;
    return total - pending_;
}

}  // namespace blockedit::platform
