// SPDX-License-Identifier: MIT
#include "platform/frame_pacer.h"

namespace blockedit::platform {

FramePacer::FramePacer(Clock& clock, int hertz)
    : clock_(clock),
      hertz_(hertz),
      periodMs_(hertz > 0 ? 1000 / hertz : 0),
      remainder_(hertz > 0 ? 1000 - periodMs_ * hertz : 0),
      targetMs_(clock.nowMs()) {}

void FramePacer::waitForNextFrame() {
    if (hertz_ <= 0) return;
    targetMs_ += periodMs_;
    // At 60 Hz the period is 16 ms and the remainder 40: the accumulator goes 40, 80 - 60 = 20, 60
    // - 60 = 0, so the second and third frames get the extra millisecond.
    accumulator_ += remainder_;
    if (accumulator_ >= hertz_) {
        accumulator_ -= hertz_;
        targetMs_ += 1;
    }
    const std::int64_t nowMs = clock_.nowMs();
    if (targetMs_ > nowMs) {
        clock_.sleepUntilMs(targetMs_);
    } else {
        targetMs_ = nowMs;
    }
}

}  // namespace blockedit::platform
