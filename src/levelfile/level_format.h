// SPDX-License-Identifier: MIT
// The level file on bytes: a 4-byte header, then one 4-byte record per grid cell, 564 bytes in all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace blockedit::levelfile {

inline constexpr std::size_t gridColumns = 14;
inline constexpr std::size_t gridRows = 10;
inline constexpr std::size_t headerSize = 4;
inline constexpr std::size_t recordSize = 4;  // the kind code, then 3 padding bytes
inline constexpr std::size_t levelFileSize = headerSize + recordSize * gridColumns * gridRows;
static_assert(levelFileSize == 564);

// One kind code per cell, row-major: index 14 * row + column. 0 is an empty cell.
using CellCodes = std::array<std::uint8_t, gridColumns * gridRows>;

// The header 3, 0, 0, 0, then code, 0, 0, 0 for each cell. Codes are written as given.
std::array<std::uint8_t, levelFileSize> encodeLevel(const CellCodes& codes);

// The first byte of every record, unmapped (aliases and unknown codes pass through).
// The header and the padding bytes are ignored.
CellCodes decodeLevel(std::span<const std::uint8_t, levelFileSize> bytes);

}  // namespace blockedit::levelfile
