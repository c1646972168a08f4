// SPDX-License-Identifier: MIT
// The edit history and the window title through whole frames on the fake platform: scripted
// strokes, loads, saves, undo and redo, checked against the grid and the title they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/block.h"
#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor/window_title.h"
#include "platform/virtual_keys.h"
#include "support/fake_platform.h"
#include "support/placed_blocks.h"
#include "support/scratch_files.h"

namespace blockedit::editor {
namespace {

using platform::leftButton;
using platform::rightButton;
using test_support::place;
using test_support::placed;
using test_support::Placed;

// Drives the editor through scripted frames and compares the placed blocks and the window title
// with what undo, redo, save and load should leave. The fixture starts the editor on a fake
// platform; its helpers turn cells, keys and dialog answers into platform input and then run the
// frame that reads it. The tests therefore read as a list of edits followed by the grid they
// expect. Blocks are written as code, column, row, and a started editor has the wall block, code
// 10, selected. Two tests skip the frames and call the step limit and the title text directly.
constexpr int keyZ = 'Z', keyY = 'Y', keyL = 'L', keyS = 'S';
constexpr int keyLeftCtrl = platform::vk::leftControl, keyRightCtrl = platform::vk::rightControl;
constexpr int keyLeftShift = platform::vk::leftShift, keyRightShift = platform::vk::rightShift;

class EditHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startUp(platform, state)); }
    void TearDown() override { shutDown(state); }

    // Runs one frame that must not end the program. A failed ASSERT returns from this helper only,
    // so the test body carries on after it.
    void frame() { ASSERT_TRUE(runFrame(platform, state)); }
    // Aims at the middle of a cell, which is 48 window pixels wide: column 2 gives x = 2 * 48 + 24
    // = 120.
    void pointAt(int column, int row) { platform.movePointer(column * 48 + 24, row * 48 + 24); }
    void selectKey(int key) {
        platform.tapKey(key);
        frame();
    }
    // Presses the button on the first cell, drags it over the others a frame each, releases it.
    void stroke(int button, const std::vector<std::pair<int, int>>& cells) {
        // The list must not be empty, since front() needs a first cell. The pointer is in place
        // before the press, so the first frame already paints there.
        pointAt(cells.front().first, cells.front().second);
        platform.pressButton(button);
        frame();
        for (std::size_t i = 1; i < cells.size(); ++i) {
            pointAt(cells[i].first, cells[i].second);
            frame();
        }
        // The release gets a frame of its own, in which the editor sees the button up and can
        // close the stroke as one step before the test's next input.
        platform.releaseButton(button);
        frame();
    }
    // KEY with Ctrl (and Shift) held, in one frame.
    void chord(int key, int ctrl = keyLeftCtrl, int shift = 0) {
        // The modifiers go down before the key and come up only after the frame, because the frame
        // asks whether Ctrl is held. No frame follows the releases, so a chord costs exactly one
        // frame.
        platform.pressKey(ctrl);
        if (shift != 0) platform.pressKey(shift);
        platform.tapKey(key);
        frame();
        if (shift != 0) platform.releaseKey(shift);
        platform.releaseKey(ctrl);
    }
    void undo() { chord(keyZ); }
    void redo() { chord(keyY); }
    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }
    // Queues the path the next file dialog returns. Call it before the frame that handles S or L;
    // a dialog that finds the queue empty counts as cancelled, which some tests use on purpose.
    void answerDialog(const std::string& path) { platform.dialogAnswers.push_back({path, {}}); }

    // Declared first and so destroyed last, after the platform and the state.
    test_support::TempFolder folder;
    test_support::FakePlatform platform;
    EditorState state;
};

const std::vector<Placed> none{};

// The grid as a set of blocks: undo rebuilds the list in file order, which no rule depends on.
std::vector<Placed> sorted(std::vector<Placed> blocks) {
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

TEST_F(EditHistoryTest, ADragStrokeIsOneStepUndoneAndRedoneWhole) {
    selectKey('5');  // the 1x1 block
    stroke(leftButton, {{1, 1}, {2, 1}, {3, 1}});
    const std::vector<Placed> painted{{50, 1, 1}, {50, 2, 1}, {50, 3, 1}};
    EXPECT_EQ(placed(), painted);
    undo();
    EXPECT_EQ(placed(), none);
    redo();
    EXPECT_EQ(placed(), painted);
}

// Each case lists its grids from newest to oldest, so one index serves both the number of undos
// made and the grid expected then. In the first case the drag's second cell evicts the blue arrow,
// code 110, and a single undo must bring it back while also removing both wall blocks.
TEST_F(EditHistoryTest, UndoRestoresWhatAStrokeEvictedOrRemoved) {
    const struct {
        const char* name;
        std::function<void()> edits;
        std::vector<std::vector<Placed>> gridsBackwards;  // after the edits, then after each undo
    } cases[] = {
        {"a drag that evicts",
         [this] {
             selectKey('W');  // from the wall block to the next kind, a blue arrow
             stroke(leftButton, {{0, 0}});
             selectKey('1');
             stroke(leftButton, {{1, 0}, {0, 0}});
         },
         {{{10, 1, 0}, {10, 0, 0}}, {{110, 0, 0}}, {}}},
        {"removal by the right button",
         [this] {
             stroke(leftButton, {{2, 2}});
             stroke(rightButton, {{2, 2}});
         },
         {{}, {{10, 2, 2}}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again gives every case an empty grid and a fresh history. Without it the undo
        // past the start would step back into the case before.
        ASSERT_TRUE(startUp(platform, state));
        c.edits();
        // Three grids mean two steps, yet the loop undoes three times: the last undo already runs
        // past the start, and the check after the loop shows it left the grid alone.
        for (std::size_t i = 0; i < c.gridsBackwards.size(); ++i) {
            EXPECT_EQ(sorted(placed()), sorted(c.gridsBackwards[i])) << "after " << i << " undos";
            undo();
        }
        EXPECT_EQ(sorted(placed()), sorted(c.gridsBackwards.back())) << "undo past the start changes nothing";
        // Runs one time less than there are grids: with three, i takes the values 1 and 0, which
        // redoes the two real steps. An undo past the start that had counted as a step would leave
        // the grid short here.
        for (std::size_t i = c.gridsBackwards.size() - 1; i-- > 0;) redo();
        EXPECT_EQ(sorted(placed()), sorted(c.gridsBackwards.front())) << "after redoing every step";
        redo();
        EXPECT_EQ(sorted(placed()), sorted(c.gridsBackwards.front())) << "redo past the end changes nothing";
    }
}

// The three undos at the end must meet exactly three steps: the stroke at (4, 4), the stroke at
// (6, 6) and the load. Had any action in between been recorded, one undo would give back an
// unchanged grid and the later expectations would be off by one.
TEST_F(EditHistoryTest, ACompletedLoadIsAStepAndNothingElseButStrokesIs) {
    stroke(leftButton, {{4, 4}});
    const std::vector<Placed> painted{{10, 4, 4}};
    // No edits: a stroke that changed nothing, kind selection, a save, a cancelled dialog, a failed load.
    stroke(rightButton, {{9, 9}});
    selectKey('W');
    selectKey('1');
    answerDialog(pathOf("saved"));
    selectKey(keyS);
    selectKey(keyL);  // cancelled
    answerDialog(pathOf("missing"));
    selectKey(keyL);
    // An edit: the load of the saved file, the same grid, into a grid changed since.
    stroke(leftButton, {{6, 6}});
    // The file was saved before the stroke at (6, 6), so this load takes that block away, and the
    // first undo has to bring it back.
    answerDialog(pathOf("saved"));
    selectKey(keyL);
    EXPECT_EQ(placed(), painted);
    undo();
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 4, 4}, {10, 6, 6}}));
    undo();
    EXPECT_EQ(placed(), painted);
    undo();
    EXPECT_EQ(placed(), none);
}

// The redo finds nothing to do, because the stroke at (2, 2) replaced the undone one. The undo
// then reaches the empty grid in one step, so the dropped stroke is not behind it either.
TEST_F(EditHistoryTest, ANewEditAfterUndoDropsTheRedoSteps) {
    stroke(leftButton, {{1, 1}});
    undo();
    stroke(leftButton, {{2, 2}});
    redo();
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 2, 2}}));
    undo();
    EXPECT_EQ(placed(), none);
}

// The chord arrives while the left button is still down, after two cells were painted in two
// frames. The stroke has to be closed before the undo, or there would be no step to take back.
TEST_F(EditHistoryTest, UndoWithAHeldButtonEndsTheStrokeAndPaintsNoMoreUntilPressedAgain) {
    pointAt(1, 1);
    platform.pressButton(leftButton);
    frame();
    pointAt(2, 1);
    frame();
    undo();
    EXPECT_EQ(placed(), none) << "the stroke so far is one step, undone";
    pointAt(3, 1);
    frame();
    EXPECT_EQ(placed(), none) << "the held button paints nothing";
    platform.releaseButton(leftButton);
    frame();
    // Also shows that the frames with the held button recorded nothing: a new edit would have
    // dropped this redo step. It brings back both painted cells but not (3, 1), where the pointer
    // went after the undo.
    redo();
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 1, 1}, {10, 2, 1}}));
}

// Ctrl+Shift+Z redoes just as Ctrl+Y does. Undo and redo alternate, so each chord starts from a
// grid on which its effect shows.
TEST_F(EditHistoryTest, EveryCtrlAndShiftKeyWorksAndOnePressIsOneStep) {
    stroke(leftButton, {{1, 1}});
    stroke(leftButton, {{2, 2}});
    const std::vector<Placed> both{{10, 1, 1}, {10, 2, 2}};
    chord(keyZ, keyRightCtrl);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 1, 1}}));
    chord(keyZ, keyLeftCtrl, keyLeftShift);
    EXPECT_EQ(placed(), both);
    chord(keyZ, keyRightCtrl);
    chord(keyZ, keyRightCtrl, keyRightShift);
    EXPECT_EQ(placed(), both);
    // Two presses between frames are two steps; auto-repeat is no press; Z alone does nothing.
    platform.pressKey(keyLeftCtrl);
    // Each press counts here, unlike W, where several taps in one frame step once: both strokes
    // are undone by a single frame.
    platform.tapKey(keyZ);
    platform.tapKey(keyZ);
    frame();
    EXPECT_EQ(placed(), none);
    platform.pressKey(keyY);
    frame();
    // The second stroke can still be redone at this point, so a repeat that counted as a press
    // would bring back the block at (2, 2).
    platform.pressKey(keyY, true);
    platform.pressKey(keyY, true);
    frame();
    platform.releaseKey(keyY);
    platform.releaseKey(keyLeftCtrl);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 1, 1}}));
    // One step can be undone and one redone now, so a Y or Z that worked without Ctrl would change
    // the grid.
    selectKey(keyY);
    selectKey(keyZ);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 1, 1}}));
}

TEST_F(EditHistoryTest, KeepsTheLastThousandSteps) {
    EditHistory history;
    for (int step = 1; step <= 1005; ++step) {
        // Writes the step number into two cells, as one byte stops at 255: step 1005 becomes 237
        // and 3, since 3 * 256 + 237 = 1005. That makes every recorded grid different and lets the
        // last check read the number back.
        levelfile::CellCodes grid{};
        grid[0] = static_cast<std::uint8_t>(step % 256);
        grid[1] = static_cast<std::uint8_t>(step / 256);
        history.record(grid);
    }
    EXPECT_EQ(history.undoableSteps(), 1000u);
    // Overwritten by each undo, so it ends as the grid of the last one: 1005 steps less the 1000
    // kept leaves step 5.
    levelfile::CellCodes oldest{};
    while (history.canUndo()) oldest = history.undo();
    EXPECT_EQ(oldest[0] + 256 * oldest[1], 5) << "the grid after step 5, the oldest one kept";
}

TEST(WindowTitle, NamesTheFileAndMarksUnsavedChanges) {
    // Only the last part of the path is shown, and the star goes in front of the whole title. In
    // the last case the byte FF, which is never valid in UTF-8, and the line break each become one
    // replacement character, U+FFFD, encoded as EF BF BD.
    const struct {
        std::string path;
        bool unsaved;
        std::string title;
    } cases[] = {
        {"", false, "blockedit"},
        {"", true, "*blockedit"},
        {"/levels/level 12.lvl", false, "level 12.lvl \u2014 blockedit"},
        {"level.lvl", true, "*level.lvl \u2014 blockedit"},
        {"/levels/bad\xFF\nname", false, "bad\xEF\xBF\xBD\xEF\xBF\xBDname \u2014 blockedit"},
    };
    for (const auto& c : cases) EXPECT_EQ(windowTitle(c.path, c.unsaved), c.title) << c.path;
}

// The star follows from comparing grids, not from a flag that edits set: undo can clear it, and
// undoing past the saved grid sets it again. The file name stays through all of this and through
// the failed load.
TEST_F(EditHistoryTest, TheTitleComparesTheGridWithTheFileLastLoadedOrSaved) {
    EXPECT_EQ(platform.windowTitle, "blockedit");
    stroke(leftButton, {{1, 1}});
    EXPECT_EQ(platform.windowTitle, "*blockedit");
    undo();
    EXPECT_EQ(platform.windowTitle, "blockedit") << "back to the empty grid";
    redo();
    answerDialog(pathOf("first.lvl"));
    selectKey(keyS);
    EXPECT_EQ(platform.windowTitle, "first.lvl \u2014 blockedit");
    stroke(leftButton, {{2, 2}});
    EXPECT_EQ(platform.windowTitle, "*first.lvl \u2014 blockedit");
    undo();
    EXPECT_EQ(platform.windowTitle, "first.lvl \u2014 blockedit") << "the saved grid again";
    undo();
    EXPECT_EQ(platform.windowTitle, "*first.lvl \u2014 blockedit");
    answerDialog(pathOf("missing"));
    selectKey(keyL);
    EXPECT_EQ(platform.windowTitle, "*first.lvl \u2014 blockedit") << "a failed load changes nothing";
    answerDialog(pathOf("first.lvl"));
    selectKey(keyL);
    EXPECT_EQ(platform.windowTitle, "first.lvl \u2014 blockedit");
}

TEST_F(EditHistoryTest, ASaveAfterUndoWritesTheUndoneGrid) {
    stroke(leftButton, {{1, 1}});
    stroke(leftButton, {{2, 2}});
    undo();
    answerDialog(pathOf("level"));
    selectKey(keyS);
    // A level file is 564 bytes: 4 in front, then 4 for each of the 14 * 10 cells. The block at
    // (1, 1) is cell 14 * 1 + 1 = 15, so its code lies at byte 4 + 4 * 15 = 64. The undone block
    // at (2, 2) would be at byte 124, which must stay zero.
    test_support::Bytes expected(564, 0);
    expected[0] = 3;
    expected[4 + 4 * (14 * 1 + 1)] = 10;
    EXPECT_EQ(test_support::readWholeFile(pathOf("level")), expected);
}

}  // namespace
}  // namespace blockedit::editor
