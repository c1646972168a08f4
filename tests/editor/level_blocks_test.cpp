// SPDX-License-Identifier: MIT
// Placed blocks as a level's cell codes and back, and the L and S keys in a frame: a load places
// the file's codes with the grid's rules, and only a completed load changes the grid.
#include <gtest/gtest.h>

#include <filesystem>

#include <tuple>
#include <vector>

#include "editor/block.h"
#include "editor/editor.h"
#include "editor/level_blocks.h"
#include "support/fake_platform.h"
#include "support/placed_blocks.h"
#include "support/scratch_files.h"

namespace blockedit::editor {
namespace {

using test_support::place;
using test_support::placed;
using test_support::Placed;

// Checks the way from placed blocks to a level's cell codes and back, first by direct calls and
// then through the S and L keys and real files. The first fixture starts the editor on a fake
// platform, and the tests fill the shared block list with place() before converting or saving it.
// The second adds a temporary folder and queued dialog answers, so one frame can carry out a whole
// save or load. The last test uses a platform of its own, whose saves succeed with a warning.
constexpr int keyL = 'L', keyS = 'S';

// Builds a grid from code, column, row; cells not listed stay 0, which is empty. The index goes
// row by row, so (5, 6) is 14 * 6 + 5 = 89. Nothing is checked: a column of 14 would land in the
// next row, and a code must fit in a byte.
levelfile::CellCodes codesWith(const std::vector<Placed>& cells) {
    levelfile::CellCodes codes{};
    for (const auto& [code, column, row] : cells) {
        codes[levelfile::gridColumns * row + column] = static_cast<std::uint8_t>(code);
    }
    return codes;
}

class LevelBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startUp(platform, state)); }
    void TearDown() override { shutDown(state); }

    test_support::FakePlatform platform;
    EditorState state;
};

// Cells are read row by row, so a later block evicts an earlier one it overlaps: 10 at (1, 1)
// removes the whole 3x3 block at (0, 0). Code 53 comes back as 54, and codes 1 and 255 are
// skipped. A 9x1 block at column 13 stays there, although the mouse could place it no further
// right than column 5.
TEST_F(LevelBlocksTest, PlacingALevelFollowsFileOrderWithEvictionAliasesAndNoClamping) {
    const struct {
        const char* name;
        std::vector<Placed> file;
        std::vector<Placed> loaded;
    } cases[] = {
        {"empty", {}, {}},
        {"row by row",
         {{10, 13, 9}, {59, 5, 6}, {54, 0, 0}, {69, 0, 3}},
         {{54, 0, 0}, {69, 0, 3}, {59, 5, 6}, {10, 13, 9}}},
        {"an alias and unknown codes", {{53, 0, 0}, {1, 5, 5}, {255, 9, 9}}, {{54, 0, 0}}},
        {"1x1 inside a 3x3", {{59, 0, 0}, {10, 1, 1}}, {{10, 1, 1}}},
        {"1x1 on a 4x1", {{64, 0, 0}, {10, 2, 0}}, {{10, 2, 0}}},
        {"9x1 past the right edge", {{69, 13, 4}}, {{69, 13, 4}}},
        {"1x9 past the bottom edge", {{79, 2, 9}}, {{79, 2, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins with a block that is not in its level. The empty level shows that the
        // old grid goes even when nothing takes its place.
        place({{200, 7, 7}});  // replaced by every level
        placeLevel(codesWith(c.file));
        EXPECT_EQ(placed(), c.loaded);
    }
}

// The 3x3 block covers nine cells but writes its code only at (0, 0). Codes in the covered cells
// would load as more blocks, each evicting the one before.
TEST_F(LevelBlocksTest, EachBlocksCodeLiesOnlyAtItsAnchorCell) {
    place({{59, 0, 0}, {69, 13, 4}, {10, 13, 9}});
    EXPECT_EQ(levelOfPlacedBlocks(), codesWith({{59, 0, 0}, {69, 13, 4}, {10, 13, 9}}));
    TBlock::blockList.clear();
    EXPECT_EQ(levelOfPlacedBlocks(), levelfile::CellCodes{});
}

// The blocks are placed out of order and come back sorted by cell index: 0, 12, 13, 42, 89 and
// 139. The list order is lost on the way through a level, the blocks and their cells are not.
TEST_F(LevelBlocksTest, ABlockListRoundTripsInRowMajorOrder) {
    place({{59, 5, 6}, {10, 13, 9}, {69, 0, 3}, {200, 12, 0}, {79, 13, 0}, {54, 0, 0}});
    placeLevel(levelOfPlacedBlocks());
    EXPECT_EQ(placed(),
              (std::vector<Placed>{{54, 0, 0}, {200, 12, 0}, {79, 13, 0}, {69, 0, 3}, {59, 5, 6}, {10, 13, 9}}));
}

// The keys through whole frames, over real files.
class LevelKeysTest : public LevelBlocksTest {
protected:
    std::string pathOf(const std::string& name) const { return (folder.path() / name).string(); }
    void answerDialog(const std::string& path) { platform.dialogAnswers.push_back({path, {}}); }

    test_support::TempFolder folder;
};

TEST_F(LevelKeysTest, SAndLTakeTheGridToAFileAndBack) {
    place({{59, 0, 0}, {10, 13, 9}});
    answerDialog(pathOf("level"));
    platform.tapKey(keyS);
    ASSERT_TRUE(runFrame(platform, state));
    // Empties the grid, so the blocks found at the end must come from the file.
    TBlock::blockList.clear();
    // Loads from a copy with another name, so the title can tell the file read from the file
    // saved.
    std::filesystem::copy_file(pathOf("level"), pathOf("copy"));
    answerDialog(pathOf("copy"));
    platform.tapKey(keyL);
    ASSERT_TRUE(runFrame(platform, state));
    EXPECT_EQ(placed(), (std::vector<Placed>{{59, 0, 0}, {10, 13, 9}}));
    EXPECT_EQ(platform.windowTitle, "copy \u2014 blockedit");  // the file the load read
    EXPECT_TRUE(platform.shownMessages.empty());
}

// The first load fails and shows a message. For the second no answer is queued, so its dialog is
// cancelled: the dialog count rises to 2 while the message count stays at 1. The star is there
// because the placed block differs from the empty grid of the start.
TEST_F(LevelKeysTest, AFailedOrCancelledLoadLeavesTheGrid) {
    place({{59, 0, 0}});
    answerDialog(pathOf("missing"));
    platform.tapKey(keyL);
    ASSERT_TRUE(runFrame(platform, state));
    ASSERT_EQ(platform.shownMessages.size(), 1u);
    EXPECT_EQ(platform.shownMessages[0].title, "Level not loaded");
    EXPECT_EQ(placed(), (std::vector<Placed>{{59, 0, 0}}));
    platform.tapKey(keyL);
    ASSERT_TRUE(runFrame(platform, state));
    EXPECT_EQ(platform.shownDialogs.size(), 2u);
    EXPECT_EQ(platform.shownMessages.size(), 1u);  // a cancel shows nothing
    EXPECT_EQ(placed(), (std::vector<Placed>{{59, 0, 0}}));
    EXPECT_EQ(platform.windowTitle, "*blockedit");
}

// L and S arrive together, and L is handled first. Once its load has completed, the press of S is
// dropped: the dialog count stays at 1 in this frame, and the second frame shows that the save was
// not merely put off.
TEST_F(LevelKeysTest, ACompletedLoadClearsAPendingSave) {
    test_support::writeFile(pathOf("level"), test_support::Bytes(564, 0));
    answerDialog(pathOf("level"));
    platform.tapKey(keyL);
    platform.tapKey(keyS);
    ASSERT_TRUE(runFrame(platform, state));
    ASSERT_EQ(platform.shownDialogs.size(), 1u);
    ASSERT_TRUE(runFrame(platform, state));
    EXPECT_EQ(platform.shownDialogs.size(), 1u);
}

// The counterpart of the test before: no answer is queued, the load is cancelled, and the press of
// S survives. The order of the two dialogs shows that L comes first.
TEST_F(LevelKeysTest, ACancelledLoadOpensTheSaveDialogInTheSameFrame) {
    platform.tapKey(keyL);
    platform.tapKey(keyS);
    ASSERT_TRUE(runFrame(platform, state));
    ASSERT_EQ(platform.shownDialogs.size(), 2u);
    EXPECT_FALSE(platform.shownDialogs[0].save);
    EXPECT_TRUE(platform.shownDialogs[1].save);
}

// Saves whose folder could not be synced afterwards: each file holds the grid, but a crash could
// still undo the rename.
class UndurableSaves final : public test_support::FakePlatform {
public:
    // Writes the file through the base class, then adds the warning to a successful result only,
    // so a failed save would still be reported as a failure.
    platform::ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        platform::ReplaceResult result = FakePlatform::replaceFile(path, bytes);
        if (result.ok()) result.notDurable = "a crash could still undo it: syncing its folder failed: I/O error";
        return result;
    }
};

// A plain test, because the fixtures hold an ordinary FakePlatform and this one needs the derived
// class. It therefore has to call startUp and shutDown itself.
TEST(LevelKeys, ASaveThatACrashCouldStillUndoIsSavedAndSaysSo) {
    UndurableSaves platform;
    EditorState state;
    test_support::TempFolder folder;
    const std::string path = (folder.path() / "level").string();
    ASSERT_TRUE(startUp(platform, state));
    place({{10, 2, 3}});
    platform.dialogAnswers.push_back({path, {}});
    platform.tapKey(keyS);
    ASSERT_TRUE(runFrame(platform, state));
    const auto expected = levelfile::encodeLevel(codesWith({{10, 2, 3}}));
    // The warning does not make the save a failure: the bytes are complete, and the title names
    // the file without a star.
    EXPECT_EQ(test_support::readWholeFile(path), test_support::Bytes(expected.begin(), expected.end()));
    EXPECT_EQ(platform.windowTitle, "level \u2014 blockedit");
    ASSERT_EQ(platform.shownMessages.size(), 1u);
    EXPECT_EQ(platform.shownMessages[0].title, "Level saved");
    EXPECT_EQ(platform.shownMessages[0].text,
              "Saved \"" + path + "\", but a crash could still undo it: syncing its folder failed: I/O error.");
    shutDown(state);
}

}  // namespace
}  // namespace blockedit::editor
