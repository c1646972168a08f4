// SPDX-License-Identifier: MIT
// The editor's grid, TBlock::blockList, as a level's cell codes, and back.
#pragma once

#include "levelfile/level_format.h"

namespace blockedit::editor {

// Replaces the placed blocks with the level's, as BlockGrid::placeLevel does.
void placeLevel(const levelfile::CellCodes& codes);

// Each placed block's code at its anchor cell; every other cell 0.
levelfile::CellCodes levelOfPlacedBlocks();

}  // namespace blockedit::editor
