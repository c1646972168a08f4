// SPDX-License-Identifier: MIT
// Enlarging pixels by a whole factor, all of them or a region.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/integer_enlarge.h"

namespace blockedit::canvas {
namespace {

// Tests enlarging pixels by a whole factor on small frames held in memory. Each frame owns its
// pixels and lends them out as rows with a pitch in bytes, so a view is valid only while its frame
// lives. Targets start at zero, which shows any pixel written outside the intended part.
struct Frame {
    Frame(int width, int height) : width(width), height(height), pixels(width * height, 0) {}
    PixelRows rows() { return {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4}; }
    std::uint32_t& at(int x, int y) { return pixels[y * width + x]; }
    int width, height;
    std::vector<std::uint32_t> pixels;
};

TEST(IntegerEnlarge, EachSourcePixelBecomesAFactorByFactorBlockWithinTheTargetRows) {
    Frame source(3, 2);
    // Values 1 to 3 and 11 to 13 are distinct and never zero, so a misplaced or unwritten pixel
    // shows.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.at(x, y) = 10 * y + x + 1;
    Frame target(7, 4);  // one spare column: rows are addressed by pitch, not by width
    PixelRows targetRows = target.rows();
    // Narrows the view to 6 pixels while its pitch stays at 28 bytes; the seventh column must
    // remain zero.
    targetRows.width = 6;
    enlargeByWholeFactor(source.rows(), targetRows, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(target.at(x, y), source.at(x / 2, y / 2)) << x << "," << y;
        EXPECT_EQ(target.at(6, y), 0u);
    }
}

TEST(IntegerEnlarge, ARegionFillsOnlyItsEnlargedPartOfTheTarget) {
    Frame source(3, 2);
    source.at(1, 1) = 7;
    Frame target(6, 4);
    EXPECT_EQ(enlargeRegion(source.rows(), {1, 1, 1, 1}, target.rows(), 2), (PixelRect{2, 2, 2, 2}));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Source pixel (1, 1) doubled covers 2 to 3 both ways; y needs no upper bound, as the
            // target has four rows.
            const bool inside = x >= 2 && x < 4 && y >= 2;
            EXPECT_EQ(target.at(x, y), inside ? 7u : 0u) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace blockedit::canvas
