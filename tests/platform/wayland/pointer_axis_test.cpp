// SPDX-License-Identifier: MIT
// The wheel's events of one pointer frame into InputState's units, 120 a notch away from the user.
#include "platform/wayland/pointer_axis.h"

#include <gtest/gtest.h>

namespace blockedit::platform {
namespace {

TEST(PointerAxis, AWheelsStepsCountAndItsContinuousValueDoesNot) {
    PointerAxis axis;
    // One notch towards the user, as sway and mutter send it before version 8.
    axis.moved(15);
    axis.discreteSteps(1);
    EXPECT_EQ(axis.takeFrame(), -120);
    // Away from the user, in 120ths from version 8: a high-resolution wheel's half notch.
    axis.moved(-5);
    axis.value120(-60);
    EXPECT_EQ(axis.takeFrame(), 60);
    EXPECT_EQ(axis.takeFrame(), 0);
}

TEST(PointerAxis, ContinuousScrollingCountsTenUnitsANotch) {
    PointerAxis axis;
    axis.moved(-2.5);
    axis.moved(-2.5);
    EXPECT_EQ(axis.takeFrame(), 60);
    axis.moved(20);
    EXPECT_EQ(axis.takeFrame(), -240);
}

}  // namespace
}  // namespace blockedit::platform
