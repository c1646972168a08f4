// SPDX-License-Identifier: MIT
// The 37 block images and the rules that draw their pixels.
#pragma once

#include "assets/rgba_image.h"

#include <span>
#include <string_view>

namespace blockedit::assets {

// What every transparent pixel of a block image stores.
inline constexpr Rgba transparentPixel{0x03, 0xBE, 0xFF, 0};

enum class ImageRule {
    SizedBlock,  // bevelled frame, second outline and, from 2 × 2 cells on, a checkerboard
    ArrowTile,   // bevelled frame with corner brackets and a white arrow head
    Flower,      // notched tile with a centre disc
    WallBlock,   // hatched square
};

enum class ArrowDirection { Left, Right, Up, Down };

struct ColourFamily {
    Rgba main;
    Rgba light;
    Rgba dark;
    Rgba centre;  // the flowers' disc; unused by the sized blocks
};

struct ImageEntry {
    std::string_view fileName;  // exact, case-sensitive
    ImageRule rule;
    int widthCells;  // 24 pixels per cell
    int heightCells;
    ColourFamily family;       // unused by the wall block
    ArrowDirection direction;  // arrow tiles only
};

// All block images, one entry per file name.
std::span<const ImageEntry> imageCatalogue();

// The image of 24·widthCells × 24·heightCells pixels drawn by the entry's rule.
RgbaImage drawImage(const ImageEntry& entry);

}  // namespace blockedit::assets
