// SPDX-License-Identifier: MIT
// The program's icon: four blocks of the editor, two by two, as a corner of a level would show them.
#pragma once

#include "assets/rgba_image.h"

#include <array>
#include <cstdint>

namespace blockedit::assets {

// The kinds, by code, of the icon's cells: top left, top right, bottom left, bottom right; the red
// right arrow, the blue flower, the wall block and the yellow up arrow.
inline constexpr std::array<std::uint8_t, 4> appIconBlocks{102, 210, 10, 121};

// The side of the icon as its blocks draw it, in pixels (two cells of 24).
inline constexpr int appIconNativeSize = 48;

// The icon at size × size pixels (size ≥ 1): drawn at its native size from the image rules, then
// resized by area.
RgbaImage drawAppIcon(int size);

}  // namespace blockedit::assets
