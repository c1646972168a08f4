// A millisecond clock and sleep, injected so that frame pacing can be tested without waiting.
#pragma once

#include <cstdint>

namespace blockedit::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() = 0;      // monotonic, 1 ms resolution
    virtual void sleepMs(std::int64_t ms) = 0;
};

// The process's monotonic clock, sleeping with 1 ms resolution.
class MonotonicClock final : public Clock {
public:
    std::int64_t nowMs() override;
    void sleepMs(std::int64_t ms) override;
};

}  // namespace blockedit::platform
