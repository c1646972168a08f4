// SPDX-License-Identifier: MIT
// TBlock: a block placed on the 14 x 10 grid, and blockList, the editor's grid of them.
#pragma once

#include <cstdint>

#include "editor/block_grid.h"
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

    // The program's grid: the placed blocks in the order they were put on it.
    static BlockGrid blockList;

    TBlock() = default;
    ~TBlock() = default;

    // Draws every block of blockList, in list order.
    static void drawAll(platform::Canvas& canvas) { blockList.draw(canvas); }
    // The code of blockList's block anchored at the cell; 0 when none is (covered cells included).
    static int getSaveIdAt(std::uint8_t column, std::uint8_t row) { return blockList.codeAt(column, row); }
    void draw(platform::Canvas& canvas) const;
    // Evicts every block of blockList this one overlaps, then appends it there.
    void addMe() const { blockList.add(*this); }
    // Removes blockList's block anchored at the cell, if any.
    static void removeAt(std::uint8_t column, std::uint8_t row) { blockList.removeAt(column, row); }
};

}  // namespace blockedit::editor
