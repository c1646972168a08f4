// SPDX-License-Identifier: MIT
// The frame loop on a fake platform: polling order and what each combination of inputs does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas/global_alpha.h"
#include "editor/block.h"
#include "editor/editor.h"
#include "platform/virtual_keys.h"
#include "support/fake_platform.h"
#include "support/placed_blocks.h"

namespace blockedit::editor {
namespace {

using platform::leftButton;
using platform::rightButton;
using test_support::placed;
namespace vk = platform::vk;

// A key query as the fake platform logs it.
std::string askedFor(const char* query, int key) { return std::string(query) + " " + std::to_string(key); }

// Letter and digit keys have their upper-case ASCII value as key code, so W appears in the call
// log as "keyPressCount 87".
constexpr int keyW = 'W', keyQ = 'Q', keyF4 = vk::f4, keyLeftCtrl = vk::leftControl, keyRightCtrl = vk::rightControl;

// Starts the editor on a fake platform for each test and runs frames one at a time. Input given to
// the platform between two frames is what the next frame sees. Pointer positions are in window
// pixels, 48 to a cell, while recorded draws are in logical units, 24 to a cell.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startUp(platform, state));
        // Forgets the calls made by startUp, so a test that compares the log sees the frame's own
        // calls alone.
        platform.calls.clear();
    }
    void TearDown() override { shutDown(state); }

    // Returns the result instead of asserting it, because some tests expect the frame that ends
    // the program.
    bool frame() { return runFrame(platform, state); }
    int selected() const { return state.currentDescriptor->id; }
    // Sets the kind directly, with positions from 0 to 36. No wheel turn or key press is involved,
    // so the next frame has no kind change to handle and the mouse state is not reset by it.
    void select(int position) { state.currentDescriptor = TBlockDescriptor::descriptorList[position]; }
    // The preview is the last thing a frame draws.
    const test_support::RecordedDraw& preview() const { return platform.presentedDraws.back(); }
    // Counts the draws of the last presented frame: the placed blocks plus one for the preview.
    int drawsShown() const { return static_cast<int>(platform.presentedDraws.size()); }
    test_support::FakePlatform platform;
    EditorState state;
};

TEST_F(FrameTest, StartUpOpensTheWindowAndSelectsTheWallBlock) {
    EXPECT_TRUE(platform.windowOpen);
    // The grid in logical units of 24 to a cell: 14 columns make 336 and 10 rows make 240.
    EXPECT_EQ(platform.logicalWidth, 336.0f);
    EXPECT_EQ(platform.logicalHeight, 240.0f);
    EXPECT_EQ(platform.blendMode, 3);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(state.currentDescriptor->savefileId, 10);
}

TEST_F(FrameTest, StartUpLoadsEveryImageBeforeTheWindowOpens) {
    // Needs its own platform, since the fixture has already cleared the log of its start.
    test_support::FakePlatform fresh;
    EditorState freshState;
    ASSERT_TRUE(startUp(fresh, freshState));
    const auto open = std::find(fresh.calls.begin(), fresh.calls.end(), "openWindow");
    // Everything before openWindow in the log must hold all 37 loads, the number of kinds at
    // positions 0 to 36.
    EXPECT_EQ(std::count(fresh.calls.begin(), open, "loadEmbeddedImage"), 37);
    EXPECT_EQ(std::count(open, fresh.calls.end(), "loadEmbeddedImage"), 0);
}

// The start must stop at the failed window: a later setLogicalResolution call would mean it went
// on without one.
TEST_F(FrameTest, StartUpReportsAWindowThatCannotBeOpened) {
    test_support::FakePlatform noWindow;
    noWindow.failOpenWindow = true;
    EditorState noWindowState;
    EXPECT_FALSE(startUp(noWindow, noWindowState));
    EXPECT_EQ(std::count(noWindow.calls.begin(), noWindow.calls.end(), "setLogicalResolution"), 0);
}

// Pins the whole call sequence, so adding, dropping or moving a platform query fails here. The
// wheel is read twice, once before W and once before Q. With no Ctrl held, the log has no query
// for F4 or Shift. Both mouse buttons are asked for after the placed blocks are drawn.
TEST_F(FrameTest, AFramePollsAndDrawsInItsFixedOrder) {
    // Gives the frame a block to draw, the first drawImageAt in the list; the second is the
    // preview, drawn between the two alpha changes.
    TBlockDescriptor::loadBlock(10, 2, 2);
    platform.movePointer(100, 100);
    ASSERT_TRUE(frame());
    // The placed block makes the grid differ from the empty one: the title gets its "*".
    const std::vector<std::string> expected{"closeRequested",
                                            askedFor("isKeyHeld", vk::leftControl),
                                            askedFor("isKeyHeld", vk::rightControl),
                                            "wheelPosition",
                                            askedFor("keyPressCount", 'W'),
                                            "wheelPosition",
                                            askedFor("keyPressCount", 'Q'),
                                            askedFor("keyPressCount", 'L'),
                                            askedFor("keyPressCount", 'S'),
                                            askedFor("keyPressCount", 'Z'),
                                            askedFor("keyPressCount", 'Y'),
                                            askedFor("keyPressCount", '1'),
                                            askedFor("keyPressCount", '2'),
                                            askedFor("keyPressCount", '3'),
                                            askedFor("keyPressCount", '4'),
                                            askedFor("keyPressCount", '5'),
                                            "drawImageAt",
                                            "pointerX",
                                            "pointerY",
                                            "isButtonHeld 1",
                                            "isButtonHeld 2",
                                            "setWindowTitle",
                                            "setGlobalAlpha",
                                            "drawImageAt",
                                            "setGlobalAlpha",
                                            "presentFrame",
                                            "clearCanvas"};
    EXPECT_EQ(platform.calls, expected);
}

// The pulse is 0.5 plus 0.15 times a sine that moves 3 degrees a frame. The first frame is at 3
// degrees, not 0: 0.5 + 0.15 * 0.05234 = 0.50785. The second alpha value is the return to 1, which
// keeps the fade off everything drawn later.
TEST_F(FrameTest, TheFirstFrameShowsTheWallBlockAtTheFirstPulseAlpha) {
    platform.movePointer(0, 0);
    ASSERT_TRUE(frame());
    ASSERT_EQ(platform.globalAlphas.size(), 2u);
    EXPECT_NEAR(platform.globalAlphas[0], 0.50785, 0.00001);
    EXPECT_EQ(platform.globalAlphas[1], 1.0f);
    EXPECT_EQ(platform.presentedFrames, 1);
    EXPECT_TRUE(platform.draws.empty());  // cleared after presenting
}

TEST_F(FrameTest, ThePulseSwingsBetweenPointThreeFiveAndPointSixFiveEveryHundredTwentyFrames) {
    // Two full turns of 120 frames at 3 degrees each, so the second can be compared with the
    // first.
    for (int i = 0; i < 240; ++i) ASSERT_TRUE(frame());
    std::vector<float> previews;
    // Each frame sets the alpha twice, first the pulse and then 1, so the even entries are the
    // pulse. Index 29 is the 30th frame, at 30 * 3 = 90 degrees, where the sine is 1 and the alpha
    // 0.65.
    for (std::size_t i = 0; i < platform.globalAlphas.size(); i += 2) previews.push_back(platform.globalAlphas[i]);
    ASSERT_EQ(previews.size(), 240u);
    EXPECT_NEAR(previews[29], 0.65f, 1e-6);  // 90 degrees
    EXPECT_NEAR(previews[89], 0.35f, 1e-6);  // 270 degrees
    EXPECT_NEAR(previews[59], 0.5f, 1e-6);   // 180 degrees
    // Compared exactly, not within a tolerance: the angle has to come back to the same value after
    // a turn, without rounding errors piling up.
    EXPECT_EQ(previews[0], previews[120]);
    for (float alpha : previews) {
        EXPECT_GE(alpha, 0.35f - 1e-6);
        EXPECT_LE(alpha, 0.65f + 1e-6);
    }
}

// Only the direction of the turn counts, not its size. The second frame, with the wheel at rest,
// shows that the other two notches are not carried over.
TEST_F(FrameTest, ThreeWheelNotchesInOneFrameStepOnce) {
    platform.turnWheel(3);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 1);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 1);
}

// Stepping back from position 0 wraps round to the last kind, 36.
TEST_F(FrameTest, OneNotchTowardTheUserStepsBack) {
    platform.turnWheel(-1);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 36);
}

// Auto-repeat is no new press: the second frame stays at 1 although two repeats came in, and only
// the release and the next press move on to 2.
TEST_F(FrameTest, HoldingWStepsOnceAndAgainOnlyAfterARepress) {
    platform.pressKey(keyW);
    ASSERT_TRUE(frame());
    platform.pressKey(keyW, /*autoRepeat=*/true);
    platform.pressKey(keyW, /*autoRepeat=*/true);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 1);
    platform.releaseKey(keyW);
    platform.pressKey(keyW);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 2);
}

// The second frame shows that both taps were used up by the first, with no step left over. Ctrl+Z
// differs: there each tap is a step of its own.
TEST_F(FrameTest, SeveralTapsBetweenTwoFramesActOnce) {
    platform.tapKey(keyW);
    platform.tapKey(keyW);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 1);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 1);
}

// A frame makes at most one of the two steps, and W goes first. The press of Q is not lost but
// waits for the next frame, which steps back to 0.
TEST_F(FrameTest, WAndQInOneFrameStepForwardThenBackInTheNext) {
    platform.tapKey(keyW);
    platform.tapKey(keyQ);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 1);
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 0);
}

// The digits are polled from 1 to 5 and each hit overwrites the one before. So 4 wins with
// position 11, although 2 was tapped after it.
TEST_F(FrameTest, TheLastNumberKeyHitWinsInPollingOrder) {
    platform.tapKey('4');
    platform.tapKey('2');
    ASSERT_TRUE(frame());
    EXPECT_EQ(selected(), 11);
    const std::pair<int, int> keys[] = {{'1', 0}, {'2', 1}, {'3', 6}, {'4', 11}, {'5', 16}};
    for (const auto& [key, position] : keys) {
        platform.tapKey(key);
        ASSERT_TRUE(frame());
        EXPECT_EQ(selected(), position) << "key " << char(key);
    }
}

// A step to another kind by the wheel makes the held button count as released, so a drag does not
// go on with a kind the user has just turned to. Number keys leave the mouse state alone.
TEST_F(FrameTest, TurningTheWheelStopsPaintingButANumberKeyDoesNot) {
    platform.movePointer(0, 0);
    platform.pressButton(leftButton);
    ASSERT_TRUE(frame());
    EXPECT_EQ(placed(), (std::vector<test_support::Placed>{{10, 0, 0}}));

    // The pointer moves to columns 1 and 2 with the button still down, but nothing may appear
    // there.
    platform.turnWheel(1);
    platform.movePointer(48, 0);
    ASSERT_TRUE(frame());
    platform.movePointer(96, 0);
    ASSERT_TRUE(frame());
    EXPECT_EQ(placed().size(), 1u);  // the held button reads released until pressed again

    // A release and a press with no frame between them still count as a new press. Key 3 selects
    // code 100 in the same frame, and that frame already paints it at column 2, where the pointer
    // still is.
    platform.releaseButton(leftButton);
    platform.pressButton(leftButton);
    platform.tapKey('3');
    ASSERT_TRUE(frame());
    platform.movePointer(144, 0);
    ASSERT_TRUE(frame());
    EXPECT_EQ(placed(), (std::vector<test_support::Placed>{{10, 0, 0}, {100, 2, 0}, {100, 3, 0}}));
}

// The left button is handled before the right one. The 2x2 block lands at (3, 3) and evicts the
// 1x1 block at (4, 4), which it covers, and then the right button removes the 2x2 block. In the
// other order the new block would remain.
TEST_F(FrameTest, BothButtonsPlaceThenRemoveLeavingTheAreaEmpty) {
    TBlockDescriptor::loadBlock(50, 4, 4);
    select(21);  // 2x2
    platform.movePointer(3 * 48, 3 * 48);
    platform.pressButton(leftButton);
    platform.pressButton(rightButton);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(placed().empty());
}

TEST_F(FrameTest, ABlockPlacedInAFrameIsFirstDrawnInTheNext) {
    // x = 250 is in column 5, as 250 / 48 = 5.2, and y = 143 is the last pixel of row 2. The block
    // therefore has to show at 5 * 24 = 120 and 2 * 24 = 48 in logical units.
    platform.movePointer(48 * 5 + 10, 48 * 2 + 47);
    platform.pressButton(leftButton);
    ASSERT_TRUE(frame());
    // Placed blocks are drawn before the mouse is handled, so the new block has missed this
    // frame's drawing.
    EXPECT_EQ(drawsShown(), 1);  // the preview only
    platform.releaseButton(leftButton);
    ASSERT_TRUE(frame());
    ASSERT_EQ(drawsShown(), 2);
    const test_support::RecordedDraw& block = platform.presentedDraws.front();
    EXPECT_EQ(block.fileName, "block.png");
    EXPECT_EQ(block.x, 5 * 24.0f);
    EXPECT_EQ(block.y, 2 * 24.0f);
    EXPECT_EQ(block.alpha, 255);
    // The second frame is at 2 * 3 = 6 degrees. The placed block above is at the full 255, so the
    // first frame's fade did not reach it.
    EXPECT_EQ(preview().alpha, canvas::globalAlphaByte(pulseAlpha(6)));
}

// The cell is the pointer divided by 48, kept within columns 0 to 13 and rows 0 to 9. The pointer
// at (671, 479) is the last pixel inside; (672, 480) would be column 14 and row 10, and is held at
// 13 and 9. The pair (47, 48) and (48, 47) checks the step between two cells.
TEST_F(FrameTest, ThePointerBeyondAnEdgeKeepsTheCursorOnTheNearestEdgeCell) {
    struct Case {
        int pointerX, pointerY;
        int column, row;
    };
    const Case cases[] = {
        {-1, -1, 0, 0},    {-500, 200, 0, 4}, {671, 479, 13, 9}, {672, 480, 13, 9},
        {5000, -3, 13, 0}, {47, 48, 0, 1},    {48, 47, 1, 0},    {300, 100000, 6, 9},
    };
    // With a 1x1 kind the limit is the grid's own edge. Larger kinds stop earlier, as the next
    // test shows.
    select(16);                         // 1x1
    platform.pressButton(rightButton);  // captured: the pointer may leave the window
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pointer (" << c.pointerX << ", " << c.pointerY << ")");
        platform.movePointer(c.pointerX, c.pointerY);
        ASSERT_TRUE(frame());
        EXPECT_EQ(preview().x, c.column * 24.0f);
        EXPECT_EQ(preview().y, c.row * 24.0f);
    }
}

// The limit is the grid size less the block size: a 9x1 block may start at column 14 - 9 = 5 at
// most, a 1x9 block at row 10 - 9 = 1. The preview and the placed block must agree on the cell.
TEST_F(FrameTest, LongBlocksNeverStartPastTheirLastFittingCell) {
    struct Case {
        int position;
        int pointerX, pointerY;
        int column, row;
    };
    const Case cases[] = {
        {36, 671, 0, 5, 0},  // 9x1: never right of column 5
        {36, 48 * 5, 479, 5, 9},
        {30, 0, 479, 0, 1},  // 1x9: never below row 1
        {30, 671, 48, 13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position);
        // Empties the grid, so the code found below can only come from this case's own click.
        TBlock::blockList.clear();
        select(c.position);
        platform.movePointer(c.pointerX, c.pointerY);
        platform.pressButton(leftButton);
        ASSERT_TRUE(frame());
        // Lifts the button before the next case, so that its press is a new one.
        platform.releaseButton(leftButton);
        EXPECT_EQ(preview().x, c.column * 24.0f);
        EXPECT_EQ(preview().y, c.row * 24.0f);
        EXPECT_EQ(TBlock::getSaveIdAt(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row)),
                  TBlockDescriptor::descriptorList[c.position]->savefileId);
    }
}

// The pointer is at column 10, but the 9x1 kind holds the cursor at column 5. Removal looks for a
// block anchored at the cursor cell, so it misses the block at column 10, even though a 9x1 block
// at column 5 would cover it.
TEST_F(FrameTest, ABlockAnchoredPastTheLongKindsLimitCannotBeRemovedWithIt) {
    TBlockDescriptor::loadBlock(10, 10, 0);
    select(36);  // 9x1
    platform.movePointer(10 * 48 + 5, 5);
    platform.pressButton(rightButton);
    ASSERT_TRUE(frame());
    EXPECT_EQ(TBlock::getSaveIdAt(10, 0), 10);
    // Changes to the wall block while the right button is still down. Its cursor can reach column
    // 10, and as a number key does not interrupt the button, the same hold now removes the block.
    platform.tapKey('1');
    ASSERT_TRUE(frame());
    EXPECT_EQ(TBlock::getSaveIdAt(10, 0), 0);
}

// The frame between the two presses must run normally, since one key alone does not end the
// program. In the ending frame nothing is presented, which the unchanged frame count shows.
TEST_F(FrameTest, CtrlWithF4EndsTheProgramInEitherOrder) {
    struct Case {
        const char* name;
        std::vector<int> pressOrder;
    };
    const Case cases[] = {
        {"left Ctrl, then F4", {keyLeftCtrl, keyF4}},
        {"F4, then left Ctrl", {keyF4, keyLeftCtrl}},
        {"right Ctrl, then F4", {keyRightCtrl, keyF4}},
        {"F4, then right Ctrl", {keyF4, keyRightCtrl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::FakePlatform fresh;
        EditorState freshState;
        ASSERT_TRUE(startUp(fresh, freshState));
        fresh.pressKey(c.pressOrder[0]);
        ASSERT_TRUE(runFrame(fresh, freshState));
        fresh.pressKey(c.pressOrder[1]);
        const int framesBefore = fresh.presentedFrames;
        EXPECT_FALSE(runFrame(fresh, freshState));
        EXPECT_EQ(fresh.presentedFrames, framesBefore);
    }
}

// F4 stays down for two frames and is released before either Ctrl goes down, so the two never
// overlap. Both Ctrl keys together do not stand in for F4.
TEST_F(FrameTest, F4OrCtrlAloneDoesNotEnd) {
    platform.pressKey(keyF4);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    platform.releaseKey(keyF4);
    platform.pressKey(keyLeftCtrl);
    platform.pressKey(keyRightCtrl);
    EXPECT_TRUE(frame());
}

TEST_F(FrameTest, AnInstantCtrlF4ChordEndsButAnF4TapLongBeforeCtrlDoesNot) {
    // The chord is pressed and released between two frames, so when the frame runs no key is down
    // any more. It still has to end the program, for either Ctrl key.
    for (int ctrl : {keyLeftCtrl, keyRightCtrl}) {
        SCOPED_TRACE(ctrl);
        test_support::FakePlatform fresh;
        EditorState freshState;
        ASSERT_TRUE(startUp(fresh, freshState));
        fresh.pressKey(ctrl);
        fresh.tapKey(keyF4);
        fresh.releaseKey(ctrl);
        EXPECT_FALSE(runFrame(fresh, freshState));
    }
    // Here two frames pass between the tap of F4 and the press of Ctrl. An old tap must not be
    // kept and joined to a later Ctrl.
    platform.tapKey(keyF4);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    platform.pressKey(keyLeftCtrl);
    EXPECT_TRUE(frame());
}

// Press and release of a button between two frames, as a touchpad's tap-to-click sends them.
TEST_F(FrameTest, AClickWithinOneFramePlacesOrRemovesOnceAndAHoldStopsAtItsRelease) {
    // Uses a 1x1 kind, so that the cell under the pointer is also the block's anchor.
    select(16);  // 1x1
    platform.movePointer(2 * 48, 3 * 48);
    platform.pressButton(leftButton);
    platform.releaseButton(leftButton);
    ASSERT_TRUE(frame());
    EXPECT_EQ(placed(), (std::vector<test_support::Placed>{{50, 2, 3}}));

    platform.movePointer(4 * 48, 3 * 48);
    ASSERT_TRUE(frame());
    EXPECT_EQ(placed().size(), 1u);  // the tap was one frame's

    // Back on the placed block: a right click within one frame removes in the same way.
    platform.movePointer(2 * 48, 3 * 48);
    platform.pressButton(rightButton);
    platform.releaseButton(rightButton);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(placed().empty());

    platform.pressButton(leftButton);
    ASSERT_TRUE(frame());
    // The button is up before the pointer moves, so the frame sees a released button at column 5.
    // Only the cell painted while it was down may hold a block.
    platform.releaseButton(leftButton);
    platform.movePointer(5 * 48, 3 * 48);
    ASSERT_TRUE(frame());
    EXPECT_EQ(placed(), (std::vector<test_support::Placed>{{50, 2, 3}}));  // nothing at the release point
}

// The wheel turn is handled first and resets the mouse state, and that takes the complete click
// with it. The pointer is over a free cell, so a click that got through would leave a block.
TEST_F(FrameTest, AClickInTheFrameOfAKindChangeIsForgottenWithTheMouseState) {
    platform.movePointer(2 * 48, 3 * 48);
    platform.turnWheel(1);
    platform.pressButton(leftButton);
    platform.releaseButton(leftButton);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(placed().empty());
}

TEST_F(FrameTest, OneCloseRequestEndsInThatFramesFirstStep) {
    ASSERT_TRUE(frame());
    platform.requestClose();
    // Leaves only the ending frame in the log. It must stop at its first query, with no further
    // polling, drawing or presenting.
    platform.calls.clear();
    EXPECT_FALSE(frame());
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"closeRequested"}));
    EXPECT_TRUE(frame());  // the request was read once
}

}  // namespace
}  // namespace blockedit::editor
