// SPDX-License-Identifier: MIT
// What every pixel of every block image must be, classified directly from the pixel's coordinates.
// Written apart from the painter in src/assets so that the two check each other.
#pragma once

#include "assets/rgba_image.h"

#include <ostream>
#include <string>
#include <vector>

namespace blockedit::assets {

enum class BlockImageKind { SizedBlock, ArrowTile, Flower, WallBlock };
enum class ArrowHeading { Left, Right, Up, Down };

struct FamilyColours {
    Rgba main, light, dark, centre;
};

struct ExpectedBlockImage {
    std::string fileName;
    BlockImageKind kind;
    int widthCells;
    int heightCells;
    FamilyColours colours;  // unused by the wall block
    ArrowHeading heading;   // arrow tiles only

    int pixelWidth() const { return widthCells * 24; }
    int pixelHeight() const { return heightCells * 24; }
};

// The colours a pixel may have: one, or for a flower's main-or-light interior either of two.
struct AllowedColours {
    Rgba first;
    Rgba second;

    bool allows(Rgba colour) const { return colour == first || colour == second; }
};

inline constexpr Rgba expectedWhite{0xFF, 0xFF, 0xFF, 255};
inline constexpr Rgba expectedTransparent{0x03, 0xBE, 0xFF, 0};

// All 37 block images.
std::vector<ExpectedBlockImage> expectedBlockImages();

// x in 0 … pixelWidth − 1, y in 0 … pixelHeight − 1.
AllowedColours expectedColours(const ExpectedBlockImage& image, int x, int y);

// For test names and failure messages: the file name with '.' made '_', and the colour as
// RRGGBB/AA.
std::string testNameOf(const ExpectedBlockImage& image);
void PrintTo(Rgba colour, std::ostream* out);
void PrintTo(const ExpectedBlockImage& image, std::ostream* out);

}  // namespace blockedit::assets
