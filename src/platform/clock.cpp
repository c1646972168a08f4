/*
 * Reads the monotonic clock in whole milliseconds and sleeps for a given span.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace blockedit::platform {

std::int64_t MonotonicClock::nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

void MonotonicClock::sleepMs(std::int64_t ms) {
    timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    // A signal leaves the unslept time in `remaining`, so the retry does not start over.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace blockedit::platform
