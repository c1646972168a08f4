// SPDX-License-Identifier: MIT
// The grid as tests compare it: each placed block as (kind code, anchor column, anchor row), in
// the order of blockList; and a way to put such blocks down as a level file would.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "editor/block.h"
#include "editor/block_descriptor.h"

namespace blockedit::test_support {

using Placed = std::tuple<int, int, int>;  // code, column, row

inline std::vector<Placed> placed() {
    std::vector<Placed> result;
    for (const editor::TBlock& b : editor::TBlock::blockList) result.emplace_back(b.savefileId, b.x, b.y);
    return result;
}

// Places each block with loadBlock: aliases mapped, nothing pulled back into the grid.
inline void place(const std::vector<Placed>& blocks) {
    for (const auto& [code, column, row] : blocks) {
        editor::TBlockDescriptor::loadBlock(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(column),
                                            static_cast<std::uint8_t>(row));
    }
}

}  // namespace blockedit::test_support
