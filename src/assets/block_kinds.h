// SPDX-License-Identifier: MIT
// The 37 block kinds in catalogue order, one row each: the code a level file stores for the kind,
// its size, its image's file name and the rule that draws the image. The editor's catalogue and
// the image generator both read this table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "assets/rgba_image.h"

namespace blockedit::assets {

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

struct BlockKind {
    std::uint8_t code;
    std::uint8_t width;  // cells, 24 image pixels each
    std::uint8_t height;
    std::string_view imageFileName;  // exact, case-sensitive
    ImageRule rule;
    ColourFamily family;       // unused by the wall block
    ArrowDirection direction;  // arrow tiles only
};

namespace kinds {

inline constexpr ColourFamily greyBlue{Rgba::opaque(0xA5ACCB), Rgba::opaque(0xD2DDFF), Rgba::opaque(0x646B83), {}};
inline constexpr ColourFamily red{Rgba::opaque(0xFF0000), Rgba::opaque(0xFF8D75), Rgba::opaque(0xAC2600),
                                  Rgba::opaque(0xFFF85A)};
inline constexpr ColourFamily blue{Rgba::opaque(0x2660FF), Rgba::opaque(0x9BB3FF), Rgba::opaque(0x001CC4),
                                   Rgba::opaque(0xFFF85A)};
inline constexpr ColourFamily yellow{Rgba::opaque(0xFFB32D), Rgba::opaque(0xFFE775), Rgba::opaque(0xBE6700),
                                     Rgba::opaque(0xFFF8C4)};

constexpr BlockKind wall(std::uint8_t code, std::string_view fileName) {
    return {code, 1, 1, fileName, ImageRule::WallBlock, {}, ArrowDirection::Left};
}
constexpr BlockKind sized(std::uint8_t code, std::uint8_t width, std::uint8_t height, std::string_view fileName) {
    return {code, width, height, fileName, ImageRule::SizedBlock, greyBlue, ArrowDirection::Left};
}
constexpr BlockKind arrow(std::uint8_t code, std::string_view fileName, const ColourFamily& family,
                          ArrowDirection direction) {
    return {code, 1, 1, fileName, ImageRule::ArrowTile, family, direction};
}
constexpr BlockKind flower(std::uint8_t code, std::string_view fileName, const ColourFamily& family) {
    return {code, 1, 1, fileName, ImageRule::Flower, family, ArrowDirection::Left};
}

}  // namespace kinds

// clang-format off
inline constexpr std::array<BlockKind, 37> blockKinds{
    kinds::wall(10, "block.png"),
    kinds::arrow(110, "blueLeft.png", kinds::blue, ArrowDirection::Left),
    kinds::arrow(112, "blueRight.png", kinds::blue, ArrowDirection::Right),
    kinds::arrow(113, "blueDown.png", kinds::blue, ArrowDirection::Down),
    kinds::arrow(111, "blueUp.png", kinds::blue, ArrowDirection::Up),
    kinds::flower(210, "blueFlower.png", kinds::blue),
    kinds::arrow(100, "redLeft.png", kinds::red, ArrowDirection::Left),
    kinds::arrow(102, "redRight.png", kinds::red, ArrowDirection::Right),
    kinds::arrow(103, "redDown.png", kinds::red, ArrowDirection::Down),
    kinds::arrow(101, "redUp.png", kinds::red, ArrowDirection::Up),
    kinds::flower(200, "redFlower.png", kinds::red),
    kinds::arrow(120, "yellowLeft.png", kinds::yellow, ArrowDirection::Left),
    kinds::arrow(122, "yellowRight.png", kinds::yellow, ArrowDirection::Right),
    kinds::arrow(123, "yellowDown.png", kinds::yellow, ArrowDirection::Down),
    kinds::arrow(121, "yellowUp.png", kinds::yellow, ArrowDirection::Up),
    kinds::flower(220, "yellowFlower.png", kinds::yellow),
    kinds::sized(50, 1, 1, "1x1.png"),
    kinds::sized(52, 1, 2, "1x2.png"),
    kinds::sized(56, 1, 3, "1x3.png"),
    kinds::sized(51, 2, 1, "2x1.png"),
    kinds::sized(55, 3, 1, "3x1.png"),
    kinds::sized(54, 2, 2, "2x2.png"),
    kinds::sized(58, 2, 3, "2x3.png"),
    kinds::sized(57, 3, 2, "3x2.png"),
    kinds::sized(59, 3, 3, "3x3.png"),
    kinds::sized(74, 1, 4, "1x4.png"),
    kinds::sized(75, 1, 5, "1x5.png"),
    kinds::sized(76, 1, 6, "1x6.png"),
    kinds::sized(77, 1, 7, "1x7.png"),
    kinds::sized(78, 1, 8, "1x8.png"),
    kinds::sized(79, 1, 9, "1x9.png"),
    kinds::sized(64, 4, 1, "4x1.png"),
    kinds::sized(65, 5, 1, "5x1.png"),
    kinds::sized(66, 6, 1, "6x1.png"),
    kinds::sized(67, 7, 1, "7x1.png"),
    kinds::sized(68, 8, 1, "8x1.png"),
    kinds::sized(69, 9, 1, "9x1.png"),
};
// clang-format on

}  // namespace blockedit::assets
