// SPDX-License-Identifier: MIT
// A held key's repeats, which a Wayland client makes itself: the compositor sends one press and
// the desktop's rate and delay (wl_keyboard.repeat_info). The last key pressed repeats, as on
// every desktop, until it is released or another key goes down.
#pragma once

#include <cstdint>

namespace blockedit::platform {

class KeyRepeat {
public:
    // `perSecond` repeats a second after `delayMs`; a rate of 0 repeats nothing.
    void setRate(int perSecond, int delayMs);
    // `key` went down at `nowMs`; one that does not repeat (a modifier) stops the one that did.
    void keyPressed(int key, bool repeats, std::int64_t nowMs);
    void keyReleased(int key);
    void stop() { key_ = 0; }
    // The key that repeats and how many of its repeats are due by `nowMs`, each counted once.
    struct Due {
        int key = 0;
        int count = 0;
    };
    Due takeDue(std::int64_t nowMs);

private:
    int perSecond_ = 25;  // until the compositor says
    int delayMs_ = 600;
    int key_ = 0;         // 0: none repeats
    std::int64_t pressedMs_ = 0;
    std::int64_t counted_ = 0;  // repeats taken since the press
};

}  // namespace blockedit::platform
