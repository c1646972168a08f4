// SPDX-License-Identifier: MIT
#include "leveltool/level_text.h"

namespace blockedit::leveltool {

// Writes the codes as a fixed-width table by walking the row-major cell array, without the
// catalogue, so unknown codes and aliases appear unchanged.
std::string levelText(const levelfile::CellCodes& codes) {
    constexpr std::size_t columnWidth = 3;  // the widest code, 255
    std::string text;
    for (std::size_t row = 0; row < levelfile::gridRows; ++row) {
        for (std::size_t column = 0; column < levelfile::gridColumns; ++column) {
            const std::uint8_t code = codes[row * levelfile::gridColumns + column];
            const std::string cell = code == 0 ? "." : std::to_string(code);
            if (column > 0) text += ' ';
            // A code has at most three digits, so the subtraction cannot wrap; 7 gets two spaces
            // before it, 255 none.
            text += std::string(columnWidth - cell.size(), ' ') + cell;
        }
        text += '\n';
    }
    return text;
}

}  // namespace blockedit::leveltool
