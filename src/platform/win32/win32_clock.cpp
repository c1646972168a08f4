// SPDX-License-Identifier: MIT
#include "platform/win32/win32_clock.h"

// windows.h first: the other system headers need its types.
#include <windows.h>

#include <timeapi.h>

namespace blockedit::platform {

namespace {

// Missing from mingw-w64's headers; Windows 10 1803 and later take it.
constexpr DWORD createWaitableTimerHighResolution = 0x2;
constexpr std::int64_t hundredNanosecondsPerSecond = 10'000'000;

}  // namespace

Win32Clock::Win32Clock() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticksPerSecond_ = frequency.QuadPart;
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, createWaitableTimerHighResolution, TIMER_ALL_ACCESS);
    // Older systems refuse the flag: their plain waits then need the 1 ms scheduler tick.
    if (timer_ == nullptr) raisedTimerResolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

Win32Clock::~Win32Clock() {
    if (timer_ != nullptr) CloseHandle(timer_);
    if (raisedTimerResolution_) timeEndPeriod(1);
}

std::int64_t Win32Clock::nowTicks() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::int64_t Win32Clock::nowMs() { return nowTicks() * 1000 / ticksPerSecond_; }

void Win32Clock::sleepUntilMs(std::int64_t targetMs) {
    // Waits are relative, so each one is measured from now to the exact target tick; the loop
    // covers waits that end a little early.
    const std::int64_t targetTicks = (targetMs * ticksPerSecond_ + 999) / 1000;
    for (std::int64_t remaining = targetTicks - nowTicks(); remaining > 0; remaining = targetTicks - nowTicks()) {
        if (timer_ != nullptr) {
            LARGE_INTEGER due;
            due.QuadPart = -(remaining * hundredNanosecondsPerSecond / ticksPerSecond_ + 1);
            if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
                WaitForSingleObject(timer_, INFINITE);
                continue;
            }
        }
        Sleep(static_cast<DWORD>(remaining * 1000 / ticksPerSecond_ + 1));
    }
}

}  // namespace blockedit::platform
