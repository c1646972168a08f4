// SPDX-License-Identifier: MIT
// Wheel deltas to whole notches: full notches, fractions that add up, and turns back.
#include "platform/win32/wheel_accumulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace blockedit::platform {
namespace {

// Feeds each case's deltas to a new accumulator, so no rest carries over between cases, and
// compares what every add returns; 120 is one notch.
TEST(WheelAccumulator, TurnsDeltasIntoWholeNotches) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> handedOn;
    };
    // 180 hands on 120 and keeps 60, which the next 60 completes. After 100, a turn of -130 drops
    // the 100 and hands on -120; a plain sum would be -30 and hand on 0.
    const Case cases[] = {
        {"one notch each way", {120, -120}, {120, -120}},
        {"several notches at once", {360}, {360}},
        {"fractions add up to a notch", {40, 40, 40, 40}, {0, 0, 120, 0}},
        {"the rest of a notch and a half waits", {180, 60}, {120, 120}},
        {"a turn back starts from nothing", {60, -60, -60}, {0, 0, -120}},
        {"a turn back counts alone", {100, -130}, {0, -120}},
        {"backward fractions", {-30, -30, -30, -30, -120}, {0, 0, 0, -120, -120}},
    };
    for (const Case& c : cases) {
        WheelAccumulator wheel;
        std::vector<int> handedOn;
        for (const int delta : c.deltas) handedOn.push_back(wheel.add(delta));
        EXPECT_EQ(handedOn, c.handedOn) << c.name;
    }
}

}  // namespace
}  // namespace blockedit::platform
