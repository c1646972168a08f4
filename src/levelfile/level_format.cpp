// SPDX-License-Identifier: MIT
// Encoding and decoding of the 564-byte level file.
#include "levelfile/level_format.h"

namespace blockedit::levelfile {

namespace {

// Translates between the packed cell codes and the file's spaced records, with both directions
// sharing codeOffset so that they agree on the layout.
constexpr std::uint8_t headerValue = 3;

// Cell 0 is at byte 4, and the last, 139, at 4 + 4 * 139 = 560, leaving room for its padding.
constexpr std::size_t codeOffset(std::size_t cellIndex) { return headerSize + recordSize * cellIndex; }

}  // namespace

std::array<std::uint8_t, levelFileSize> encodeLevel(const CellCodes& codes) {
    // Zero-filling supplies the padding and the rest of the header.
    std::array<std::uint8_t, levelFileSize> bytes{};
    bytes[0] = headerValue;
    for (std::size_t cell = 0; cell < codes.size(); ++cell) {
        bytes[codeOffset(cell)] = codes[cell];
    }
    return bytes;
}

CellCodes decodeLevel(std::span<const std::uint8_t, levelFileSize> bytes) {
    CellCodes codes{};
    for (std::size_t cell = 0; cell < codes.size(); ++cell) {
        codes[cell] = bytes[codeOffset(cell)];
    }
    return codes;
}

}  // namespace blockedit::levelfile
