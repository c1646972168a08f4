// SPDX-License-Identifier: MIT
// The 37 block kinds in catalogue order: the values start-up passes to TBlockDescriptor::add.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace blockedit::editor {

struct CatalogueEntry {
    std::uint8_t code;
    std::uint8_t width;   // cells
    std::uint8_t height;  // cells
    std::string_view imageFileName;
};

// clang-format off
inline constexpr std::array<CatalogueEntry, 37> catalogue{{
    {10, 1, 1, "block.png"},
    {110, 1, 1, "blueLeft.png"},
    {112, 1, 1, "blueRight.png"},
    {113, 1, 1, "blueDown.png"},
    {111, 1, 1, "blueUp.png"},
    {210, 1, 1, "blueFlower.png"},
    {100, 1, 1, "redLeft.png"},
    {102, 1, 1, "redRight.png"},
    {103, 1, 1, "redDown.png"},
    {101, 1, 1, "redUp.png"},
    {200, 1, 1, "redFlower.png"},
    {120, 1, 1, "yellowLeft.png"},
    {122, 1, 1, "yellowRight.png"},
    {123, 1, 1, "yellowDown.png"},
    {121, 1, 1, "yellowUp.png"},
    {220, 1, 1, "yellowFlower.png"},
    {50, 1, 1, "1x1.png"},
    {52, 1, 2, "1x2.png"},
    {56, 1, 3, "1x3.png"},
    {51, 2, 1, "2x1.png"},
    {55, 3, 1, "3x1.png"},
    {54, 2, 2, "2x2.png"},
    {58, 2, 3, "2x3.png"},
    {57, 3, 2, "3x2.png"},
    {59, 3, 3, "3x3.png"},
    {74, 1, 4, "1x4.png"},
    {75, 1, 5, "1x5.png"},
    {76, 1, 6, "1x6.png"},
    {77, 1, 7, "1x7.png"},
    {78, 1, 8, "1x8.png"},
    {79, 1, 9, "1x9.png"},
    {64, 4, 1, "4x1.png"},
    {65, 5, 1, "5x1.png"},
    {66, 6, 1, "6x1.png"},
    {67, 7, 1, "7x1.png"},
    {68, 8, 1, "8x1.png"},
    {69, 9, 1, "9x1.png"},
}};
// clang-format on

}  // namespace blockedit::editor
