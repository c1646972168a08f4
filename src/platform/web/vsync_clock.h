// SPDX-License-Identifier: MIT
// The frame pacer's clock in a browser, where a page can draw only at the display's refresh: a
// sleep ends at the first refresh that reaches its target, so the 60 Hz schedule holds on
// displays of any rate at or above it.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace blockedit::platform {

// When the display's refreshes come.
class Refreshes {
public:
    virtual ~Refreshes() = default;
    virtual double nowMs() = 0;
    // Waits for the next refresh and returns its time.
    virtual double waitForRefresh() = 0;
};

// A refresh up to this much before a target still starts its frame: a 60 Hz display's refreshes
// land within a millisecond of the 16/17/17 ms targets, either side, and waiting for the next
// one would drop a frame.
inline constexpr double refreshLeadMs = 4;

class VsyncClock final : public Clock {
public:
    explicit VsyncClock(Refreshes& refreshes) : refreshes_(refreshes) {}

    std::int64_t nowMs() override;
    void sleepUntilMs(std::int64_t targetMs) override;
    // After a frame is shown: a page shows nothing and hears no event until it gives the browser
    // a refresh, so a late frame, for which the pacer did not sleep, still waits for one.
    void frameShown();

private:
    Refreshes& refreshes_;
    bool refreshSinceFrame_ = false;
};

}  // namespace blockedit::platform
