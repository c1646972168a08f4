// SPDX-License-Identifier: MIT
// Where two frames' draws differ: the rectangles, and the draws that a frame's change leaves out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/frame_draws.h"

namespace blockedit::canvas {
namespace {

// Tests the area that must be redrawn when one frame's list of draws replaces another's. The
// rectangle operations come first, since the expected areas are unions of cells; the fixture then
// builds frames of blocks on a 24-pixel grid and compares pairs of them in both directions.
TEST(PixelRectangles, UniteAndIntersectTreatEmptyRectanglesAsNothing) {
    const PixelRect cell{48, 96, 48, 48};
    EXPECT_EQ(unite({}, cell), cell);
    EXPECT_EQ(unite(cell, {}), cell);
    EXPECT_EQ(unite(cell, {0, 0, 10, 10}), (PixelRect{0, 0, 96, 144}));
    // The overlap runs from x 60 to 96 and from y 96 to 100, hence 36 by 4.
    EXPECT_EQ(intersect(cell, {60, 0, 100, 100}), (PixelRect{60, 96, 36, 4}));
    EXPECT_TRUE(intersect(cell, {0, 0, 48, 200}).empty());  // touching is not overlapping
    EXPECT_TRUE(intersect(cell, {}).empty());
}

// A frame as the editor draws one: blocks in cells of 24 pixels, and the preview last.
class FrameDraws : public ::testing::Test {
protected:
    // Position and covered area come from the same cell: column 5, row 5 gives 120, 120 and 24 by
    // 24 pixels.
    Draw block(int column, int row) const {
        return {wall, column * 24, row * 24, true, 255, {column * 24, row * 24, 24, 24}};
    }
    Draw preview(int column, int row, std::uint8_t alpha) const {
        Draw draw = block(column, row);
        draw.alpha = alpha;
        return draw;
    }
    std::vector<Draw> blocksInRow(int row, int count) const {
        std::vector<Draw> draws;
        for (int column = 0; column < count; ++column) draws.push_back(block(column, row));
        return draws;
    }

    // One image shared by all draws of a test, so they differ only in place, alpha or blending.
    std::shared_ptr<const CanvasImage> wall =
        std::make_shared<CanvasImage>(assets::RgbaImage::filled(24, 24, assets::Rgba::opaque(0x808080)));
};

TEST_F(FrameDraws, OnlyTheDrawsThatChangedAreOutdated) {
    std::vector<Draw> row = blocksInRow(0, 14);
    row.push_back(preview(5, 5, 127));

    struct Case {
        std::string change;
        std::vector<Draw> before, after;
        PixelRect expected;
    };
    std::vector<Draw> pulsed = blocksInRow(0, 14);
    pulsed.push_back(preview(5, 5, 130));
    std::vector<Draw> inserted = row;
    // Every later draw moves up one index, yet only the new block's cell at 72, 96 may count as
    // changed; comparing index by index would mark the rest too.
    inserted.insert(inserted.begin() + 7, block(3, 4));
    std::vector<Draw> removed = row;
    removed.erase(removed.begin() + 3);
    std::vector<Draw> replaced = row;
    // The block leaves row 0 for row 1, so both its old and new cells are outdated: 24 wide and 48
    // high at x 216.
    replaced[9] = block(9, 1);
    std::vector<Draw> copied = row;
    copied[2].blend = false;
    // Row 9 ends at y 240 and 14 blocks span 336 pixels, so the area reaches from the old row at
    // the top to the new one.
    std::vector<Draw> loaded = blocksInRow(9, 14);
    const PixelRect previewCell{120, 120, 24, 24};
    const Case cases[] = {
        {"nothing", row, row, {}},
        {"the preview's alpha", row, pulsed, previewCell},
        {"a block put in among the others", row, inserted, {72, 96, 24, 24}},
        {"a block taken out from among the others", row, removed, {72, 0, 24, 24}},
        {"a block moved to another cell", row, replaced, {216, 0, 24, 48}},
        {"a block copied instead of blended", row, copied, {48, 0, 24, 24}},
        {"the first frame after a clear", {}, row, {0, 0, 336, 144}},
        {"a level loaded over another", row, loaded, {0, 0, 336, 240}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(differingArea(c.before, c.after), c.expected) << c.change;
        // Swapping the frames must give the same area, as a draw that vanishes outdates its pixels
        // just as one that appears does.
        EXPECT_EQ(differingArea(c.after, c.before), c.expected) << c.change << ", undone";
    }
}

}  // namespace
}  // namespace blockedit::canvas
