// SPDX-License-Identifier: MIT
#include "editor/block.h"

#include <algorithm>

#include "editor/grid.h"

namespace blockedit::editor {

std::vector<TBlock> TBlock::blockList;

void TBlock::drawAll(platform::Canvas& canvas) {
    for (const TBlock& block : blockList) block.draw(canvas);
}

int TBlock::getSaveIdAt(std::uint8_t column, std::uint8_t row) {
    for (const TBlock& block : blockList) {
        if (block.x == column && block.y == row) return block.savefileId;
    }
    return 0;
}

void TBlock::draw(platform::Canvas& canvas) const { drawAtCell(canvas, *gfx, x, y); }

void TBlock::addMe() const {
    // The sums are ints, so a block reaching past the grid's edge does not wrap around.
    std::erase_if(blockList, [this](const TBlock& b) {
        return b.x < x + width && b.x + b.width > x && b.y < y + height && b.y + b.height > y;
    });
    blockList.push_back(*this);
}

void TBlock::removeAt(std::uint8_t column, std::uint8_t row) {
    const auto anchored =
        std::find_if(blockList.begin(), blockList.end(), [&](const TBlock& b) { return b.x == column && b.y == row; });
    if (anchored != blockList.end()) blockList.erase(anchored);
}

}  // namespace blockedit::editor
