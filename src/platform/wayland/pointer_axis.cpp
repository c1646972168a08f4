// SPDX-License-Identifier: MIT
#include "platform/wayland/pointer_axis.h"

#include <cmath>

#include "platform/input_state.h"

namespace blockedit::platform {

int PointerAxis::takeFrame() {
    // A wheel sends its steps and a continuous value for the same turn: the steps count.
    const int delta = hasSteps_ ? -value120_
                                : -static_cast<int>(std::lround(value_ * InputState::wheelDeltaPerNotch / unitsPerNotch));
    value_ = 0;
    value120_ = 0;
    hasSteps_ = false;
    return delta;
}

}  // namespace blockedit::platform
