// SPDX-License-Identifier: MIT
// Frame pacing on a fake millisecond clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_pacer.h"

namespace blockedit::platform {
namespace {

// Drives a frame pacer with a clock that moves just when told, so the tests need no real waiting
// and the times are exact. A sleep records its length and jumps straight to the target; a test
// adds to the time by hand to stand for work done in a frame.
class FakeClock final : public Clock {
public:
    std::int64_t nowMs() override { return now; }
    void sleepUntilMs(std::int64_t target) override {
        sleeps.push_back(target - now);
        now = target;
    }
    std::int64_t now = 1000;
    std::vector<std::int64_t> sleeps;
};

TEST(FramePacer, AdvancesSixteenSeventeenSeventeenAndASecondPerSixtyFrames) {
    FakeClock clock;
    FramePacer pacer(clock, 60);
    for (int frame = 0; frame < 60; ++frame) pacer.waitForNextFrame();
    // One frame is 1000 / 60 = 16.67 ms, so whole targets fall at 1016, 1033 and 1050: steps of
    // 16, 17 and 17. Twenty such cycles of 50 ms make exactly one second, so rounding does not
    // build up.
    EXPECT_EQ(clock.now, 2000);
    const std::vector<std::int64_t> firstSix(clock.sleeps.begin(), clock.sleeps.begin() + 6);
    EXPECT_EQ(firstSix, (std::vector<std::int64_t>{16, 17, 17, 16, 17, 17}));
}

TEST(FramePacer, WorkDoneInTheFrameShortensTheSleep) {
    FakeClock clock;
    FramePacer pacer(clock, 60);
    clock.now += 5;
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.sleeps, (std::vector<std::int64_t>{11}));
    EXPECT_EQ(clock.now, 1016);
}

TEST(FramePacer, ALateFrameRestartsTheScheduleWithoutCatchingUp) {
    FakeClock clock;
    FramePacer pacer(clock, 60);
    pacer.waitForNextFrame();  // target 1016
    clock.now += 40;           // a slow frame: 1056, past the 1033 target
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.sleeps.size(), 1u);
    pacer.waitForNextFrame();  // from 1056 on: the third step of the cycle, 17 ms
    EXPECT_EQ(clock.sleeps.back(), 17);
    EXPECT_EQ(clock.now, 1073);
}

TEST(FramePacer, AFrameExactlyOnTimeDoesNotSleep) {
    FakeClock clock;
    FramePacer pacer(clock, 60);
    clock.now += 16;
    pacer.waitForNextFrame();
    EXPECT_TRUE(clock.sleeps.empty());
    // The schedule keeps running from 1016, so the next target is 1033, 17 ms away.
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.sleeps, (std::vector<std::int64_t>{17}));
}

TEST(FramePacer, ARateOfZeroDoesNotPace) {
    FakeClock clock;
    FramePacer pacer(clock, 0);
    pacer.waitForNextFrame();
    EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace
}  // namespace blockedit::platform
