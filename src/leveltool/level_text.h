// SPDX-License-Identifier: MIT
// A level as text, for reading and for diffs.
#pragma once

#include <string>

#include "levelfile/level_format.h"

namespace blockedit::leveltool {

// One line per grid row, each cell's code as the file holds it (or "." for 0) right-aligned in a
// column three characters wide, the columns parted by one space.
std::string levelText(const levelfile::CellCodes& codes);

}  // namespace blockedit::leveltool
