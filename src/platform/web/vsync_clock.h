// SPDX-License-Identifier: MIT
// The frame pacer's clock in a browser, where a page can draw only at the display's refresh: a
// sleep ends at the first refresh that reaches its target, so the 60 Hz schedule holds on
// displays of any rate at or above it, or at a key press, whose frame then runs while the
// browser still handles the press.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace blockedit::platform {

// How a wait for a refresh ended: at the refresh of `timeMs`, or early, at `timeMs`, because a
// key was pressed.
struct RefreshWait {
    double timeMs;
    bool keyPressed;
};

// When the display's refreshes come.
class Refreshes {
public:
    virtual ~Refreshes() = default;
    virtual double nowMs() = 0;
    // Waits for the next refresh, or for a key press before it.
    virtual RefreshWait waitForRefresh() = 0;
};

// A refresh up to this much before a target still starts its frame: a 60 Hz display's refreshes
// land within a millisecond of the 16/17/17 ms targets, either side, and waiting for the next
// one would drop a frame.
inline constexpr double refreshLeadMs = 4;

class VsyncClock final : public Clock {
public:
    explicit VsyncClock(Refreshes& refreshes) : refreshes_(refreshes) {}

    std::int64_t nowMs() override;
    // Ends early at a key press: the pacer's schedule holds, the key's frame only starts sooner.
    void sleepUntilMs(std::int64_t targetMs) override;
    // After a frame is shown: a page shows nothing and hears no event until it gives the browser
    // a refresh, so a late frame, for which the pacer did not sleep, still waits for one (or for a
    // key press).
    void frameShown();

private:
    Refreshes& refreshes_;
    bool waitedSinceFrame_ = false;  // for a refresh or a key press
};

}  // namespace blockedit::platform
