// SPDX-License-Identifier: MIT
// The editor's own key repeat at the compositor's rate and delay.
#include "platform/wayland/key_repeat.h"

#include <gtest/gtest.h>

namespace blockedit::platform {
namespace {

constexpr int keyW = 'W', keyQ = 'Q', keyShift = 160;

TEST(KeyRepeat, NothingBeforeTheDelayThenOneAtItThenAtTheRate) {
    KeyRepeat repeat;
    repeat.setRate(25, 600);  // sway's and GNOME's defaults: one every 40 ms
    repeat.keyPressed(keyW, true, 1000);
    EXPECT_EQ(repeat.takeDue(1599).count, 0);
    EXPECT_EQ(repeat.takeDue(1600).count, 1);
    EXPECT_EQ(repeat.takeDue(1639).count, 0);
    EXPECT_EQ(repeat.takeDue(1640).count, 1);
    // A slow frame takes all that came due meanwhile, each once.
    const KeyRepeat::Due late = repeat.takeDue(1800);
    EXPECT_EQ(late.key, keyW);
    EXPECT_EQ(late.count, 4);
    EXPECT_EQ(repeat.takeDue(1800).count, 0);
}

TEST(KeyRepeat, EndsWithTheRelease) {
    KeyRepeat repeat;
    repeat.setRate(30, 200);
    repeat.keyPressed(keyW, true, 0);
    repeat.keyReleased(keyQ);  // another key's release changes nothing
    EXPECT_EQ(repeat.takeDue(200).count, 1);
    repeat.keyReleased(keyW);
    EXPECT_EQ(repeat.takeDue(5000).count, 0);
}

TEST(KeyRepeat, TheLastKeyPressedRepeatsAndAModifierStopsIt) {
    KeyRepeat repeat;
    repeat.setRate(10, 100);
    repeat.keyPressed(keyW, true, 0);
    repeat.keyPressed(keyQ, true, 50);
    const KeyRepeat::Due due = repeat.takeDue(150);
    EXPECT_EQ(due.key, keyQ);
    EXPECT_EQ(due.count, 1);
    repeat.keyPressed(keyShift, false, 200);
    EXPECT_EQ(repeat.takeDue(1000).count, 0);
}

TEST(KeyRepeat, ARateOfZeroRepeatsNothing) {
    KeyRepeat repeat;
    repeat.setRate(0, 0);
    repeat.keyPressed(keyW, true, 0);
    EXPECT_EQ(repeat.takeDue(10000).count, 0);
}

}  // namespace
}  // namespace blockedit::platform
