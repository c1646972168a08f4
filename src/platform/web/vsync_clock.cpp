// SPDX-License-Identifier: MIT
#include "platform/web/vsync_clock.h"

#include <cmath>

namespace blockedit::platform {

std::int64_t VsyncClock::nowMs() { return static_cast<std::int64_t>(std::floor(refreshes_.nowMs())); }

void VsyncClock::sleepUntilMs(std::int64_t targetMs) {
    const double startBy = static_cast<double>(targetMs) - refreshLeadMs;
    while (refreshes_.waitForRefresh() < startBy) {}
    refreshSinceFrame_ = true;
}

void VsyncClock::frameShown() {
    if (!refreshSinceFrame_) refreshes_.waitForRefresh();
    refreshSinceFrame_ = false;
}

}  // namespace blockedit::platform
