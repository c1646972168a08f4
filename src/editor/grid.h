// The level grid's fixed geometry.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace blockedit::editor {

inline constexpr int gridColumns = 14;
inline constexpr int gridRows = 10;
inline constexpr int cellSize = 24;  // logical pixels

// Draws an image with its top-left corner on the cell's top-left corner, at the current alpha.
inline void drawAtCell(platform::Platform& platform, const platform::Image& image, std::uint8_t column,
                       std::uint8_t row) {
    platform.drawImageAt(image, static_cast<float>(column * cellSize), static_cast<float>(row * cellSize), 0);
}

}  // namespace blockedit::editor
