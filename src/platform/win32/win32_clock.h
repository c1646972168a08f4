// SPDX-License-Identifier: MIT
// The frame clock on Windows: the performance counter, and waits that end on the millisecond.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace blockedit::platform {

class Win32Clock final : public Clock {
public:
    Win32Clock();
    ~Win32Clock() override;
    Win32Clock(const Win32Clock&) = delete;
    Win32Clock& operator=(const Win32Clock&) = delete;

    std::int64_t nowMs() override;
    void sleepUntilMs(std::int64_t targetMs) override;

private:
    std::int64_t nowTicks() const;

    std::int64_t ticksPerSecond_ = 0;
    void* timer_ = nullptr;  // a high-resolution waitable timer, or null where the system has none
    bool raisedTimerResolution_ = false;
};

}  // namespace blockedit::platform
