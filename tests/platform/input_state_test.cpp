// SPDX-License-Identifier: MIT
// Input bookkeeping from event sequences: presses, repeats, the wheel, resets and activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input_state.h"
#include "platform/virtual_keys.h"

namespace blockedit::platform {
namespace {

// Feeds event sequences to an InputState and checks what its queries answer. Keys and mouse
// buttons follow the same idea: events set a held state, and a press released before any query is
// remembered for a while as a tap, so a reader that polls once a frame does not miss it. Some
// queries change what is reported later: taking a press count or a close request clears it, and
// asking whether a switch is held decides whether its release can still leave a tap.
TEST(InputState, APressCountsOnceUntilReleasedAndAutoRepeatIsNoPress) {
    InputState input;
    input.keyPressed('W', false);
    input.keyPressed('W', true);
    input.keyPressed('W', false);  // still down: no second press
    EXPECT_TRUE(input.isKeyHeld('W'));
    EXPECT_EQ(input.takeKeyPressCount('W'), 1);
    EXPECT_EQ(input.takeKeyPressCount('W'), 0);  // reading clears the count
    input.keyReleased('W');
    EXPECT_FALSE(input.isKeyHeld('W'));
}

TEST(InputState, PressesBetweenTwoReadsAreAllCounted) {
    InputState input;
    for (int i = 0; i < 3; ++i) {
        // The release in between is what lets the next press count: without it the key would still
        // be down and the total would stay 1.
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
    // 255 is the highest key accepted; 256 above is already ignored.
    input.keyPressed(255, false);
    EXPECT_TRUE(input.isKeyHeld(255));
}

TEST(InputState, TheWheelCountsWholeNotchesAndReadingKeepsIt) {
    InputState input;
    input.wheelTurned(60);  // below one notch: nothing
    EXPECT_EQ(input.wheelPosition(), 0);
    // The 60 waiting from before makes 300, which is two notches with 60 left. The turn back that
    // follows drops that 60 and takes off one whole notch, leaving 1.
    input.wheelTurned(240);
    input.wheelTurned(-120);
    EXPECT_EQ(input.wheelPosition(), 1);
    EXPECT_EQ(input.wheelPosition(), 1);
    // Rounded towards zero, -359 is two notches with 119 left over, so the position goes from 1 to
    // -1.
    input.wheelTurned(-359);
    EXPECT_EQ(input.wheelPosition(), -1);
}

// High-resolution wheels send fractions of a notch, on every system.
TEST(InputState, WheelFractionsAddUpToNotchesAndATurnBackDropsThem) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> positions;  // after each delta
    };
    const Case cases[] = {
        {"one notch each way", {120, -120}, {1, 0}},
        {"several notches at once", {360}, {3}},
        {"fractions add up to a notch", {40, 40, 40, 40}, {0, 0, 1, 1}},
        {"the rest of a notch and a half waits", {180, 60}, {1, 2}},
        {"a turn back starts from nothing", {60, -60, -60}, {0, 0, -1}},
        {"a turn back counts alone", {100, -130}, {0, -1}},
        {"backward fractions", {-30, -30, -30, -30, -120}, {0, 0, 0, -1, -2}},
    };
    // In {100, -130} the turn back discards the 100, and -130 counts alone as one notch back. Had
    // the two been summed, -30 would give no notch and the position would stay 0.
    for (const Case& c : cases) {
        InputState input;
        std::vector<int> positions;
        for (const int delta : c.deltas) {
            input.wheelTurned(delta);
            positions.push_back(input.wheelPosition());
        }
        EXPECT_EQ(positions, c.positions) << c.name;
    }
}

TEST(InputState, MouseResetForgetsButtonsAndWheelButKeepsThePointerAndKeys) {
    InputState input;
    // A negative coordinate is kept as given, not clamped to 0.
    input.pointerMoved(-20, 500);
    input.buttonPressed(1);
    input.wheelTurned(120);
    input.keyPressed('A', false);
    input.resetMouseState();
    EXPECT_FALSE(input.isButtonHeld(1));
    EXPECT_EQ(input.wheelPosition(), 0);
    EXPECT_EQ(input.pointerX(), -20);
    EXPECT_EQ(input.pointerY(), 500);
    EXPECT_TRUE(input.isKeyHeld('A'));
    // A button held through the reset reads released until it is let go and pressed again.
    input.buttonReleased(1);
    input.buttonPressed(1);
    EXPECT_TRUE(input.isButtonHeld(1));
}

TEST(InputState, KeyResetForgetsKeysAndTheirRepeatsButNotTheMouse) {
    InputState input;
    input.keyPressed('S', false);
    input.buttonPressed(2);
    input.resetKeyState();
    EXPECT_FALSE(input.isKeyHeld('S'));
    EXPECT_EQ(input.takeKeyPressCount('S'), 0);
    input.keyPressed('S', true);  // the key is still physically held and repeating
    // A repeat alone must not bring the key back, or the reset would be undone by the next repeat
    // event while the key stays down.
    EXPECT_FALSE(input.isKeyHeld('S'));
    EXPECT_EQ(input.takeKeyPressCount('S'), 0);
    EXPECT_TRUE(input.isButtonHeld(2));
}

TEST(InputState, TheCloseRequestIsReadOnce) {
    InputState input;
    EXPECT_FALSE(input.takeCloseRequest());
    input.closeRequestArrived();
    // Two requests before a read merge into one, so the second take answers false.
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
        input.keyPressed('L', false);
        input.buttonPressed(1);
        input.wheelTurned(120);
        // Gaining and losing activation both reset, except when the other window is the program's
        // own or the window is regained while minimised. The reset also clears the unread press
        // count, so a key hit before the switch does not act after it.
        input.activationChanged(c.change);
        EXPECT_EQ(input.isKeyHeld('L'), !c.resets);
        EXPECT_EQ(input.takeKeyPressCount('L'), c.resets ? 0 : 1);
        EXPECT_EQ(input.isButtonHeld(1), !c.resets);
        EXPECT_EQ(input.wheelPosition(), c.resets ? 0 : 1);
    }
}

// A tap is a press and release that no held query saw; each step here is an event, a query of
// the left button's held state (its answer given), or the end of a frame.
TEST(InputState, ATapReadsHeldForOneFrameAndAHoldExactlyAsLongAsItLasts) {
    // The steps heldNow and releasedNow are queries as well as checks, so they move the state on.
    // A press that a query saw as held ends with its release. One that no query saw can still be
    // read as a tap until the second frame end after it arrived, and once read it stays held until
    // that frame ends.
    enum Step { press, release, heldNow, releasedNow, frameEnd };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a tap reads held", {press, release, heldNow}},
        {"through the rest of the frame it is first read in",
         {press, release, heldNow, heldNow, frameEnd, releasedNow}},
        {"unread, through the frame after it arrived", {press, release, frameEnd, heldNow, frameEnd, releasedNow}},
        {"unread, and gone two frames later", {press, release, frameEnd, frameEnd, releasedNow}},
        {"a hold seen held is released at once", {press, heldNow, release, releasedNow}},
        {"a hold seen held leaves no tap behind", {press, heldNow, frameEnd, release, frameEnd, releasedNow}},
        {"a double tap is one tap", {press, release, press, release, heldNow, frameEnd, releasedNow}},
        {"a tap, then a hold", {press, release, press, heldNow, release, heldNow, frameEnd, releasedNow}},
        {"pressed before a frame's end, released after it", {press, frameEnd, release, heldNow}},
        {"held unread over two frame ends is no tap", {press, frameEnd, frameEnd, release, releasedNow}},
    };
    // In "a tap, then a hold" the second press is seen held and leaves no tap, but the first one
    // did, so the button still reads held after the last release until the frame ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState input;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            switch (c.steps[i]) {
                case press: input.buttonPressed(1); break;
                case release: input.buttonReleased(1); break;
                case heldNow: EXPECT_TRUE(input.isButtonHeld(1)); break;
                case releasedNow: EXPECT_FALSE(input.isButtonHeld(1)); break;
                case frameEnd: input.frameEnded(); break;
            }
        }
    }
}

TEST(InputState, KeysTapLikeButtonsAndEachSwitchOnItsOwn) {
    InputState input;
    // An instant chord: every press and release before any query.
    input.keyPressed(vk::leftControl, false);
    input.keyPressed(vk::f4, false);
    input.keyReleased(vk::f4);
    input.keyReleased(vk::leftControl);
    EXPECT_TRUE(input.isKeyHeld(vk::leftControl));
    // Reading Control first must not use up F4's tap; each key has its own.
    EXPECT_TRUE(input.isKeyHeld(vk::f4));
    EXPECT_FALSE(input.isKeyHeld(vk::rightControl));
    EXPECT_FALSE(input.isButtonHeld(1));
    // The count is separate from the held state: the query above has already read the tap, and the
    // press is still counted once.
    EXPECT_EQ(input.takeKeyPressCount(vk::f4), 1);
}

TEST(InputState, ResetsAndADialogForgetTaps) {
    const struct {
        const char* name;
        void (*forget)(InputState&);
        bool buttonForgotten;
        bool keyForgotten;
    } cases[] = {
        {"mouse reset", [](InputState& s) { s.resetMouseState(); }, true, false},
        {"key reset", [](InputState& s) { s.resetKeyState(); }, false, true},
        {"held buttons forgotten", [](InputState& s) { s.forgetHeldButtons(); }, true, false},
        {"activation lost", [](InputState& s) { s.activationChanged({.gained = false}); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputState input;
        input.buttonPressed(1);
        input.buttonReleased(1);
        input.keyPressed('W', false);
        input.keyReleased('W');
        // Both taps are still unread here, so without this call both switches would read held.
        c.forget(input);
        EXPECT_EQ(input.isButtonHeld(1), !c.buttonForgotten);
        EXPECT_EQ(input.isKeyHeld('W'), !c.keyForgotten);
    }
}

TEST(InputState, ForgettingHeldButtonsReleasesThemWithoutATapAndKeepsTheWheel) {
    InputState input;
    input.buttonPressed(2);  // never read: released by a reset, it must not become a tap
    input.wheelTurned(120);
    input.forgetHeldButtons();
    EXPECT_FALSE(input.isButtonHeld(2));
    input.buttonReleased(2);  // the release the dialog swallowed may still arrive
    EXPECT_FALSE(input.isButtonHeld(2));
    // Here the wheel survives, unlike in resetMouseState, which puts it back to 0.
    EXPECT_EQ(input.wheelPosition(), 1);
    input.buttonPressed(2);
    EXPECT_TRUE(input.isButtonHeld(2));
}

}  // namespace
}  // namespace blockedit::platform
