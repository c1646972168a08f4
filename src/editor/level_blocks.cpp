// SPDX-License-Identifier: MIT
#include "editor/level_blocks.h"

#include <cstdint>

#include "editor/block.h"
#include "editor/block_descriptor.h"

namespace blockedit::editor {

namespace {

// Calls visit(column, row, index of the cell's record) in file order: row by row, left to right.
template <typename Visit>
void forEachCellInFileOrder(Visit visit) {
    for (std::size_t row = 0; row < levelfile::gridRows; ++row) {
        for (std::size_t column = 0; column < levelfile::gridColumns; ++column) {
            visit(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                  row * levelfile::gridColumns + column);
        }
    }
}

}  // namespace

void placeLevel(const levelfile::CellCodes& codes) {
    TBlock::blockList.clear();
    forEachCellInFileOrder([&](std::uint8_t column, std::uint8_t row, std::size_t cell) {
        TBlockDescriptor::loadBlock(codes[cell], column, row);
    });
}

levelfile::CellCodes levelOfPlacedBlocks() {
    // Anchors always lie in the grid, and no two blocks share one.
    levelfile::CellCodes codes{};
    for (const TBlock& block : TBlock::blockList) codes[block.y * levelfile::gridColumns + block.x] = block.savefileId;
    return codes;
}

}  // namespace blockedit::editor
