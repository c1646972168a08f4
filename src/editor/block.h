// SPDX-License-Identifier: MIT
// TBlock: a block placed on the 14 x 10 grid, and blockList, the placed blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace blockedit::editor {

class TBlock {
public:
    platform::ImageRef gfx;       // the kind's image, shared
    std::uint8_t x = 0;           // anchor column
    std::uint8_t y = 0;           // anchor row
    std::uint8_t width = 0;       // cells
    std::uint8_t height = 0;      // cells
    std::uint8_t savefileId = 0;  // kind code

    // Placed blocks in the order they were put on the grid. They never share a cell.
    static std::vector<TBlock> blockList;

    TBlock() = default;
    ~TBlock() = default;

    // Draws every placed block, in list order.
    static void drawAll(platform::Canvas& canvas);
    // The code of the block anchored at the cell; 0 when none is (covered cells included).
    static int getSaveIdAt(std::uint8_t column, std::uint8_t row);
    void draw(platform::Canvas& canvas) const;
    // Evicts every block this one overlaps, then appends it to blockList.
    void addMe() const;
    // Removes the block anchored at the cell, if any; covering without anchoring does not count.
    static void removeAt(std::uint8_t column, std::uint8_t row);
};

}  // namespace blockedit::editor
