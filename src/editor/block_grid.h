// SPDX-License-Identifier: MIT
// BlockGrid: blocks placed on the 14 x 10 grid, a value. Placing evicts what the new block
// overlaps, so no two blocks ever share a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levelfile/level_format.h"
#include "platform/canvas.h"

namespace blockedit::editor {

class TBlock;

class BlockGrid {
public:
    using const_iterator = std::vector<TBlock>::const_iterator;

    BlockGrid();
    BlockGrid(const BlockGrid&);
    BlockGrid& operator=(const BlockGrid&);
    ~BlockGrid();

    // Evicts every block `block` overlaps, then appends it.
    void add(const TBlock& block);
    // Removes the block anchored at the cell, if any; covering without anchoring does not count.
    void removeAt(std::uint8_t column, std::uint8_t row);
    // The code of the block anchored at the cell; 0 when none is (covered cells included).
    int codeAt(std::uint8_t column, std::uint8_t row) const;
    // Draws every block, in the order they were placed.
    void draw(platform::Canvas& canvas) const;
    void clear();

    // Replaces the blocks with the level's. Blocks go down in file order, row by row; a later one
    // evicts any earlier one it overlaps. Aliases are mapped, codes that name no kind of the
    // catalogue are dropped, and nothing is pulled back into the grid.
    void placeLevel(const levelfile::CellCodes& codes);
    // Each block's code at its anchor cell; every other cell 0.
    levelfile::CellCodes level() const;

    // The blocks in the order they were placed.
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }

private:
    std::vector<TBlock> blocks_;
};

}  // namespace blockedit::editor
