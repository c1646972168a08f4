// SPDX-License-Identifier: MIT
// The process's monotonic clock, sleeping with 1 ms resolution.
#pragma once

#include "platform/clock.h"

namespace blockedit::platform {

class MonotonicClock final : public Clock {
public:
    std::int64_t nowMs() override;
    void sleepUntilMs(std::int64_t targetMs) override;
};

}  // namespace blockedit::platform
