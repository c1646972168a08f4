// SPDX-License-Identifier: MIT
// Block kinds and placed blocks: eviction, anchors, catalogue stepping, fitting and level codes.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/editor.h"
#include "support/fake_platform.h"
#include "support/placed_blocks.h"

namespace blockedit::editor {
namespace {

using test_support::place;
using test_support::placed;
using test_support::Placed;

// Checks how blocks are placed, found, evicted and loaded on a grid of 14 columns and 10 rows.
// startUp runs before each test and shutDown after it, because the catalogue and the editor's
// blocks are static state that the tests share. Tests place blocks through kinds looked up by
// level file code, or through loadBlock, and read the outcome with placed(), which lists code,
// column and row in placement order. A block's position is its top left cell.
class BlockTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, though TearDown still runs.
    void SetUp() override { ASSERT_TRUE(startUp(platform, state)); }
    void TearDown() override { shutDown(state); }

    // Searches by level file code, not by catalogue position, and throws on an unknown code so
    // that a mistyped one fails its test at once. The reference points to the entry held by
    // descriptorList.
    static const TBlockDescriptor& kindWithCode(int code) {
        for (const auto& kind : TBlockDescriptor::descriptorList) {
            if (kind->savefileId == code) return *kind;
        }
        throw std::runtime_error("no kind with code " + std::to_string(code));
    }

    test_support::FakePlatform platform;
    EditorState state;
};

TEST_F(BlockTest, PlacingEvictsWhatItOverlapsAndKeepsWhatOnlyTouches) {
    kindWithCode(50).placeBlock(4, 4);  // inside the new block
    kindWithCode(55).placeBlock(1, 4);  // 3x1 reaching into it from the left
    kindWithCode(50).placeBlock(2, 2);  // touches its top-left corner
    kindWithCode(50).placeBlock(5, 3);  // touches its right edge
    kindWithCode(54).placeBlock(3, 3);  // 2x2 over (3..4, 3..4)
    // The 3x1 covers columns 1 to 3 of row 4 and meets the new block at (3, 4). The survivors keep
    // their order and the new block comes last.
    EXPECT_EQ(placed(), (std::vector<Placed>{{50, 2, 2}, {50, 5, 3}, {54, 3, 3}}));
}

TEST_F(BlockTest, SmallBlockOnALargeBlocksAnchorEvictsAllOfIt) {
    kindWithCode(59).placeBlock(0, 0);
    kindWithCode(50).placeBlock(0, 0);
    EXPECT_EQ(placed(), (std::vector<Placed>{{50, 0, 0}}));
    EXPECT_EQ(TBlock::getSaveIdAt(1, 1), 0);
}

TEST_F(BlockTest, PlacingAgainOnTheSameCellMovesTheBlockToTheEnd) {
    kindWithCode(10).placeBlock(0, 0);
    kindWithCode(50).placeBlock(5, 5);
    // The second placing evicts the first block and adds a new one, so the place in the list
    // changes though the cell does not.
    kindWithCode(10).placeBlock(0, 0);
    EXPECT_EQ(placed(), (std::vector<Placed>{{50, 5, 5}, {10, 0, 0}}));
}

TEST_F(BlockTest, OnlyTheAnchorCellFindsAndRemovesABlock) {
    kindWithCode(59).placeBlock(0, 0);
    TBlock::removeAt(1, 1);
    EXPECT_EQ(placed().size(), 1u);
    EXPECT_EQ(TBlock::getSaveIdAt(1, 1), 0);
    EXPECT_EQ(TBlock::getSaveIdAt(0, 0), 59);
    TBlock::removeAt(0, 0);
    EXPECT_TRUE(placed().empty());
    EXPECT_EQ(TBlock::getSaveIdAt(0, 0), 0);
}

TEST_F(BlockTest, AGridOfItsOwnPlacesAndEvictsWithoutTouchingTheEditorsGrid) {
    place({{10, 0, 0}});
    BlockGrid grid;
    TBlockDescriptor::loadBlock(grid, 59, 2, 2);
    TBlockDescriptor::loadBlock(grid, 50, 3, 3);  // inside the 3x3: evicts it
    TBlockDescriptor::loadBlock(grid, 53, 6, 2);  // an alias of the 2x2
    // The copy has to hold its own blocks: removing from the grid afterwards must not show in it.
    const BlockGrid copy = grid;
    grid.removeAt(6, 2);
    EXPECT_EQ(copy.codeAt(6, 2), 54);
    EXPECT_EQ(grid.codeAt(6, 2), 0);
    EXPECT_EQ(grid.codeAt(3, 3), 50);
    EXPECT_EQ(grid.size(), 1u);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 0, 0}}));
}

TEST_F(BlockTest, StepsThroughTheCatalogueWrappingAtBothEnds) {
    const auto& list = TBlockDescriptor::descriptorList;
    EXPECT_EQ(TBlockDescriptor::getNext(*list[36]), list[0]);
    EXPECT_EQ(TBlockDescriptor::getPrev(*list[0]), list[36]);
    EXPECT_EQ(TBlockDescriptor::getNext(*list[5]), list[6]);
    EXPECT_EQ(TBlockDescriptor::getPrev(*list[6]), list[5]);
    EXPECT_EQ(TBlockDescriptor::getId(11), list[11]);
    // A position past the 37 entries falls back to the first.
    EXPECT_EQ(TBlockDescriptor::getId(200), list[0]);
}

TEST_F(BlockTest, SaneMousePositionPullsBackOnlyAtTheRightAndBottomEdges) {
    struct Case {
        int code;
        int column, row;
        int expectedColumn, expectedRow;
    };
    // The limit is the grid size minus the block size: a 3x3 at (13, 9) goes to column 14 - 3 = 11
    // and row 10 - 3 = 7, while the 9x1 with code 69 stops at column 14 - 9 = 5 and keeps row 9.
    const Case cases[] = {
        {59, 13, 9, 11, 7}, {59, 4, 2, 4, 2}, {59, 0, 0, 0, 0},   {69, 13, 0, 5, 0},  {69, 6, 9, 5, 9},
        {69, 5, 3, 5, 3},   {79, 0, 9, 0, 1}, {79, 13, 2, 13, 1}, {58, 13, 9, 12, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " at (" << c.column << ", " << c.row << ")");
        std::uint8_t column = static_cast<std::uint8_t>(c.column);
        std::uint8_t row = static_cast<std::uint8_t>(c.row);
        kindWithCode(c.code).saneMousePosition(column, row);
        EXPECT_EQ(column, c.expectedColumn);
        EXPECT_EQ(row, c.expectedRow);
    }
    // A block of one cell fits everywhere, so none of the 140 positions may move.
    for (std::uint8_t column = 0; column < 14; ++column) {
        for (std::uint8_t row = 0; row < 10; ++row) {
            std::uint8_t x = column, y = row;
            kindWithCode(50).saneMousePosition(x, y);
            EXPECT_EQ(std::tie(x, y), std::tie(column, row));
        }
    }
}

TEST_F(BlockTest, LoadBlockMapsAliasesAndPlacesPastTheEdgeAsItStands) {
    struct Case {
        int fileCode;
        int column, row;
        int placedCode;  // 0: nothing placed
    };
    // Loading does not pull a block back as saneMousePosition does: the 9x1 stays at column 13.
    // Codes that no kind has, such as 7 or 255, place nothing.
    const Case cases[] = {
        {53, 0, 0, 54}, {62, 12, 0, 51}, {63, 13, 0, 55}, {72, 0, 9, 52}, {73, 4, 4, 56}, {69, 13, 5, 69},
        {10, 7, 7, 10}, {0, 1, 1, 0},    {7, 1, 1, 0},    {1, 1, 1, 0},   {255, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "file code " << c.fileCode);
        // loadBlock without a grid adds to the shared list, so the block of the case before must
        // go first.
        TBlock::blockList.clear();
        TBlockDescriptor::loadBlock(static_cast<std::uint8_t>(c.fileCode), static_cast<std::uint8_t>(c.column),
                                    static_cast<std::uint8_t>(c.row));
        if (c.placedCode == 0) {
            EXPECT_TRUE(placed().empty());
        } else {
            EXPECT_EQ(placed(), (std::vector<Placed>{{c.placedCode, c.column, c.row}}));
        }
    }
}

TEST_F(BlockTest, BlocksPastTheEdgeStillEvictWhatTheyOverlap) {
    TBlockDescriptor::loadBlock(62, 12, 0);  // 2x1 over columns 12 and 13
    TBlockDescriptor::loadBlock(10, 13, 0);
    EXPECT_EQ(placed(), (std::vector<Placed>{{10, 13, 0}}));
    // The block covers columns 13 to 15; the one column it has on the grid is enough to evict what
    // stands there.
    TBlockDescriptor::loadBlock(63, 13, 0);  // 3x1 from column 13 on, past the grid
    EXPECT_EQ(placed(), (std::vector<Placed>{{55, 13, 0}}));
    EXPECT_EQ(TBlock::getSaveIdAt(13, 0), 55);
}

TEST_F(BlockTest, SanitizeBlockChangesOnlyTheFiveAliases) {
    // The counter is an int because a byte could not reach 256 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        const std::uint8_t mapped = TBlockDescriptor::sanitizeBlock(static_cast<std::uint8_t>(code));
        switch (code) {
            case 53: EXPECT_EQ(mapped, 54); break;
            case 62: EXPECT_EQ(mapped, 51); break;
            case 63: EXPECT_EQ(mapped, 55); break;
            case 72: EXPECT_EQ(mapped, 52); break;
            case 73: EXPECT_EQ(mapped, 56); break;
            // Codes that no kind has pass through as well, so a mapped code may still name
            // nothing.
            default: EXPECT_EQ(mapped, code);
        }
    }
}

TEST_F(BlockTest, EveryCatalogueEntryHasItsPositionAUniqueCodeAndAnImageOfItsSize) {
    const auto& list = TBlockDescriptor::descriptorList;
    ASSERT_EQ(list.size(), 37u);
    std::set<int> codes;
    for (std::size_t position = 0; position < list.size(); ++position) {
        const TBlockDescriptor& kind = *list[position];
        SCOPED_TRACE(::testing::Message() << "position " << position << ", code " << int{kind.savefileId});
        EXPECT_EQ(kind.id, position);
        EXPECT_NE(kind.savefileId, 0);
        EXPECT_TRUE(codes.insert(kind.savefileId).second);
        EXPECT_LE(kind.width, 14);
        EXPECT_LE(kind.height, 10);
        ASSERT_NE(kind.gfx, nullptr);
        // A cell is 24 pixels wide and high, so a kind three cells wide needs an image of 72
        // pixels.
        EXPECT_EQ(kind.gfx->width(), kind.width * 24);
        EXPECT_EQ(kind.gfx->height(), kind.height * 24);
    }
    // The set is exact, so adding or dropping a kind means changing it here too. The aliases 53,
    // 62, 63, 72 and 73 are not in it, since they load as other kinds.
    const std::set<int> levelFileCodes{10,  50,  51,  52,  54,  55,  56,  57,  58,  59,  64,  65,  66,
                                       67,  68,  69,  74,  75,  76,  77,  78,  79,  100, 101, 102, 103,
                                       110, 111, 112, 113, 120, 121, 122, 123, 200, 210, 220};
    EXPECT_EQ(codes, levelFileCodes);
}

}  // namespace
}  // namespace blockedit::editor
