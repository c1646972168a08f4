// SPDX-License-Identifier: MIT
// The placed blocks as a level's cell codes, and back.
#pragma once

#include "levelfile/level_format.h"

namespace blockedit::editor {

// Replaces the placed blocks with the level's. Blocks go down in file order, row by row; a later
// one evicts any earlier one it overlaps. Aliases are mapped, codes that name no kind are
// dropped, and nothing is pulled back into the grid.
void placeLevel(const levelfile::CellCodes& codes);

// Each placed block's code at its anchor cell; every other cell 0.
levelfile::CellCodes levelOfPlacedBlocks();

}  // namespace blockedit::editor
