// SPDX-License-Identifier: MIT
// The rules that draw the block images' pixels.
#pragma once

#include "assets/block_kinds.h"
#include "assets/rgba_image.h"

namespace blockedit::assets {

// What every transparent pixel of a block image stores.
inline constexpr Rgba transparentPixel{0x03, 0xBE, 0xFF, 0};

// The image of 24·width × 24·height pixels drawn by the kind's rule.
RgbaImage drawImage(const BlockKind& kind);

}  // namespace blockedit::assets
