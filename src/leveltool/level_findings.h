// SPDX-License-Identifier: MIT
// What a load would change in a level file, and what the format does not expect there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "levelfile/level_format.h"

namespace blockedit::leveltool {

struct GridCell {
    int column;
    int row;
};

struct Finding {
    std::optional<GridCell> cell;  // the record's cell; none for the header and trailing bytes
    std::size_t offset;            // the first byte the finding is about: the code, the first header or
                                   // padding byte that is not as expected, or the first byte past the level
    std::string what;

    // "cell (COLUMN, ROW), byte OFFSET: WHAT", or "byte OFFSET: WHAT" without a cell.
    std::string line() const;
};

// The findings for a file whose first 564 bytes are `bytes` and whose whole size is `fileSize`,
// in the order of their bytes: the header, each record's unknown code, alias, padding, a block
// past the grid's edge, a block a later record evicts, and bytes past the level. The catalogue
// must be loaded (editor::loadCatalogue); the placed blocks are left empty.
std::vector<Finding> findLevelOddities(std::span<const std::uint8_t, levelfile::levelFileSize> bytes,
                                       std::uint64_t fileSize);

}  // namespace blockedit::leveltool
