// SPDX-License-Identifier: MIT
#include "editor/block_grid.h"

#include <algorithm>

#include "editor/block.h"
#include "editor/block_descriptor.h"

namespace blockedit::editor {

// Keeps the placed blocks in one vector, in placement order, and converts between them and a
// level's cell codes. Overlaps are settled when a block is added, so the lookups can stop at the
// first block anchored at a cell. Loading goes through the descriptor's loadBlock, which turns a
// code into a block on this grid, while reading back uses only each block's anchor and code.
BlockGrid::BlockGrid() = default;
BlockGrid::BlockGrid(const BlockGrid&) = default;
BlockGrid& BlockGrid::operator=(const BlockGrid&) = default;
BlockGrid::~BlockGrid() = default;

void BlockGrid::add(const TBlock& block) {
    // The sums are ints, so a block reaching past the grid's edge does not wrap around.
    std::erase_if(blocks_, [&](const TBlock& b) {
        // Edges are half-open: a block at column 3 with width 2 covers 3 and 4, so one at column 5
        // stays, because 5 < 5 fails.
        return b.x < block.x + block.width && b.x + b.width > block.x && b.y < block.y + block.height &&
               b.y + b.height > block.y;
    });
    blocks_.push_back(block);
}

void BlockGrid::removeAt(std::uint8_t column, std::uint8_t row) {
    const auto anchored =
        std::find_if(blocks_.begin(), blocks_.end(), [&](const TBlock& b) { return b.x == column && b.y == row; });
    // Erasing from the vector keeps the others in order, so drawing order is unchanged.
    if (anchored != blocks_.end()) blocks_.erase(anchored);
}

int BlockGrid::codeAt(std::uint8_t column, std::uint8_t row) const {
    for (const TBlock& block : blocks_) {
        if (block.x == column && block.y == row) return block.savefileId;
    }
    return 0;
}

void BlockGrid::draw(platform::Canvas& canvas) const {
    for (const TBlock& block : blocks_) block.draw(canvas);
}

void BlockGrid::clear() { blocks_.clear(); }

void BlockGrid::placeLevel(const levelfile::CellCodes& codes) {
    blocks_.clear();
    for (std::size_t row = 0; row < levelfile::gridRows; ++row) {
        for (std::size_t column = 0; column < levelfile::gridColumns; ++column) {
            // The casts lose nothing: column is at most 13 and row at most 9.
            TBlockDescriptor::loadBlock(*this, codes[row * levelfile::gridColumns + column],
                                        static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
        }
    }
}

levelfile::CellCodes BlockGrid::level() const {
    // Anchors always lie in the grid, and no two blocks share one.
    levelfile::CellCodes codes{};
    // An anchor at column 3, row 2 goes to index 2 * 14 + 3 = 31.
    for (const TBlock& block : blocks_) codes[block.y * levelfile::gridColumns + block.x] = block.savefileId;
    return codes;
}

BlockGrid::const_iterator BlockGrid::begin() const { return blocks_.begin(); }
BlockGrid::const_iterator BlockGrid::end() const { return blocks_.end(); }
std::size_t BlockGrid::size() const { return blocks_.size(); }

}  // namespace blockedit::editor
