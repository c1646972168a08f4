// Input bookkeeping from event sequences: presses, repeats, the wheel, resets and activation.
#include <gtest/gtest.h>

#include "platform/input_state.h"

namespace blockedit::platform {
namespace {

TEST(InputState, APressCountsOnceUntilReleasedAndAutoRepeatIsNoPress) {
    InputState input;
    input.keyPressed(87, false);
    input.keyPressed(87, true);
    input.keyPressed(87, false);  // still down: no second press
    EXPECT_TRUE(input.isKeyHeld(87));
    EXPECT_EQ(input.takeKeyPressCount(87), 1);
    EXPECT_EQ(input.takeKeyPressCount(87), 0);  // reading clears the count
    input.keyReleased(87);
    EXPECT_FALSE(input.isKeyHeld(87));
}

TEST(InputState, PressesBetweenTwoReadsAreAllCounted) {
    InputState input;
    for (int i = 0; i < 3; ++i) {
        input.keyPressed(81, false);
        input.keyReleased(81);
    }
    EXPECT_EQ(input.takeKeyPressCount(81), 3);
}

TEST(InputState, KeysOutsideOneTo255AreIgnored) {
    InputState input;
    for (int key : {0, -1, 256, 1000}) {
        input.keyPressed(key, false);
        EXPECT_FALSE(input.isKeyHeld(key));
        EXPECT_EQ(input.takeKeyPressCount(key), 0);
    }
    input.keyPressed(255, false);
    EXPECT_TRUE(input.isKeyHeld(255));
}

TEST(InputState, TheWheelCountsWholeNotchesAndReadingKeepsIt) {
    InputState input;
    input.wheelTurned(60);  // below one notch: nothing
    EXPECT_EQ(input.wheelPosition(), 0);
    input.wheelTurned(240);
    input.wheelTurned(-120);
    EXPECT_EQ(input.wheelPosition(), 1);
    EXPECT_EQ(input.wheelPosition(), 1);
    input.wheelTurned(-359);
    EXPECT_EQ(input.wheelPosition(), -1);
}

TEST(InputState, MouseResetForgetsButtonsAndWheelButKeepsThePointerAndKeys) {
    InputState input;
    input.pointerMoved(-20, 500);
    input.buttonPressed(1);
    input.wheelTurned(120);
    input.keyPressed(65, false);
    input.resetMouseState();
    EXPECT_FALSE(input.isButtonHeld(1));
    EXPECT_EQ(input.wheelPosition(), 0);
    EXPECT_EQ(input.pointerX(), -20);
    EXPECT_EQ(input.pointerY(), 500);
    EXPECT_TRUE(input.isKeyHeld(65));
    // A button held through the reset reads released until it is let go and pressed again.
    input.buttonReleased(1);
    input.buttonPressed(1);
    EXPECT_TRUE(input.isButtonHeld(1));
}

TEST(InputState, KeyResetForgetsKeysAndTheirRepeatsButNotTheMouse) {
    InputState input;
    input.keyPressed(83, false);
    input.buttonPressed(2);
    input.resetKeyState();
    EXPECT_FALSE(input.isKeyHeld(83));
    EXPECT_EQ(input.takeKeyPressCount(83), 0);
    input.keyPressed(83, true);  // the key is still physically held and repeating
    EXPECT_FALSE(input.isKeyHeld(83));
    EXPECT_EQ(input.takeKeyPressCount(83), 0);
    EXPECT_TRUE(input.isButtonHeld(2));
}

TEST(InputState, TheCloseRequestIsReadOnce) {
    InputState input;
    EXPECT_FALSE(input.takeCloseRequest());
    input.closeRequestArrived();
    input.closeRequestArrived();
    EXPECT_TRUE(input.takeCloseRequest());
    EXPECT_FALSE(input.takeCloseRequest());
}

TEST(InputState, ActivationFromOrToAnotherProcessResetsBothButOwnWindowsDoNot) {
    struct Case {
        const char* name;
        ActivationChange change;
        bool resets;
    };
    const Case cases[] = {
        {"lost to another process", {.gained = false}, true},
        {"regained from another process", {.gained = true}, true},
        {"regained while minimised", {.gained = true, .minimised = true}, false},
        {"lost to an own dialog", {.gained = false, .peerIsOwnWindow = true}, false},
        {"regained from an own dialog", {.gained = true, .peerIsOwnWindow = true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState input;
        input.keyPressed(76, false);
        input.buttonPressed(1);
        input.wheelTurned(120);
        input.activationChanged(c.change);
        EXPECT_EQ(input.isKeyHeld(76), !c.resets);
        EXPECT_EQ(input.takeKeyPressCount(76), c.resets ? 0 : 1);
        EXPECT_EQ(input.isButtonHeld(1), !c.resets);
        EXPECT_EQ(input.wheelPosition(), c.resets ? 0 : 1);
    }
}

}  // namespace
}  // namespace blockedit::platform
