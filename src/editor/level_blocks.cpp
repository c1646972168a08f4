// SPDX-License-Identifier: MIT
#include "editor/level_blocks.h"

#include "editor/block.h"

namespace blockedit::editor {

// Lets callers exchange plain cell codes with the shared grid without handling blocks or
// descriptors themselves.
void placeLevel(const levelfile::CellCodes& codes) { TBlock::blockList.placeLevel(codes); }

levelfile::CellCodes levelOfPlacedBlocks() { return TBlock::blockList.level(); }

}  // namespace blockedit::editor
