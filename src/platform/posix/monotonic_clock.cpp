// SPDX-License-Identifier: MIT
#include "platform/posix/monotonic_clock.h"

#include <cerrno>
#include <ctime>

namespace blockedit::platform {

// Reads and sleeps on CLOCK_MONOTONIC, so setting the wall clock disturbs neither; nowMs drops
// fractions of a millisecond.
std::int64_t MonotonicClock::nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

void MonotonicClock::sleepUntilMs(std::int64_t targetMs) {
    const timespec target{static_cast<time_t>(targetMs / 1000), static_cast<long>(targetMs % 1000) * 1'000'000};
    // The target is an absolute time, so sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {}
}

}  // namespace blockedit::platform
