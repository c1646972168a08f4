// SPDX-License-Identifier: MIT
// The level grid's fixed geometry.
#pragma once

#include <cstdint>

#include "levelfile/level_format.h"
#include "platform/canvas.h"

namespace blockedit::editor {

// The grid is the level file's.
inline constexpr int gridColumns = static_cast<int>(levelfile::gridColumns);
inline constexpr int gridRows = static_cast<int>(levelfile::gridRows);
inline constexpr int cellSize = 24;  // logical pixels
// The canvas is the grid, shown in a window at twice its size.
inline constexpr int logicalWidth = gridColumns * cellSize;  // 336
inline constexpr int logicalHeight = gridRows * cellSize;    // 240
inline constexpr int windowScale = 2;
inline constexpr int windowWidth = logicalWidth * windowScale;    // 672
inline constexpr int windowHeight = logicalHeight * windowScale;  // 480
inline constexpr int windowPixelsPerCell = cellSize * windowScale;

// Draws an image with its top-left corner on the cell's top-left corner, at the current alpha.
inline void drawAtCell(platform::Canvas& canvas, const platform::Image& image, std::uint8_t column, std::uint8_t row) {
    canvas.drawImageAt(image, static_cast<float>(column * cellSize), static_cast<float>(row * cellSize), 0);
}

}  // namespace blockedit::editor
