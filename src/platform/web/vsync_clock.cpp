// SPDX-License-Identifier: MIT
#include "platform/web/vsync_clock.h"

#include <cmath>

namespace blockedit::platform {

std::int64_t VsyncClock::nowMs() { return static_cast<std::int64_t>(std::floor(refreshes_.nowMs())); }

void VsyncClock::sleepUntilMs(std::int64_t targetMs) {
    // A target of 33 gives 29: a refresh at 29.0 ends the sleep, one at 28.9 waits for another. A
    // target already past still costs one wait.
    const double startBy = static_cast<double>(targetMs) - refreshLeadMs;
    while (true) {
        const RefreshWait wait = refreshes_.waitForRefresh();
        if (wait.keyPressed || wait.timeMs >= startBy) break;
    }
    waitedSinceFrame_ = true;
}

void VsyncClock::frameShown() {
    // A frame that slept has had its wait; a second would cost it another refresh.
    if (!waitedSinceFrame_) refreshes_.waitForRefresh();
    waitedSinceFrame_ = false;
}

}  // namespace blockedit::platform
