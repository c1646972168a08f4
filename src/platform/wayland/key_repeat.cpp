// SPDX-License-Identifier: MIT
#include "platform/wayland/key_repeat.h"

#include <algorithm>

namespace blockedit::platform {

// A negative rate becomes 0, which takeDue treats as no repeat.
void KeyRepeat::setRate(int perSecond, int delayMs) {
    perSecond_ = std::max(0, perSecond);
    delayMs_ = std::max(0, delayMs);
}

void KeyRepeat::keyPressed(int key, bool repeats, std::int64_t nowMs) {
    key_ = repeats ? key : 0;
    pressedMs_ = nowMs;
    counted_ = 0;
}

void KeyRepeat::keyReleased(int key) {
    // Releasing some other held key leaves the current repeat running.
    if (key == key_) key_ = 0;
}

KeyRepeat::Due KeyRepeat::takeDue(std::int64_t nowMs) {
    if (key_ == 0 || perSecond_ == 0) return {};
    const std::int64_t held = nowMs - pressedMs_ - delayMs_;
    if (held < 0) return {};
    // The first repeat comes at the delay, then one every 1/rate seconds.
    const std::int64_t due = held * perSecond_ / 1000 + 1;
    // At 25 a second after 600 ms, a call 700 ms after the press finds 100 * 25 / 1000 + 1 = 3
    // due, less those taken before.
    const auto count = static_cast<int>(due - counted_);
    counted_ = due;
    return {key_, count};
}

}  // namespace blockedit::platform
