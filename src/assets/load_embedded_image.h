// SPDX-License-Identifier: MIT
// Loading an embedded block image into pixels: what the platform calls for each block kind.
#pragma once

#include "assets/rgba_image.h"

#include <optional>
#include <string_view>

namespace blockedit::assets {

// The decoded pixels of the embedded image named fileName (exact, case-sensitive); nullopt when no
// image has that name or its PNG does not decode.
std::optional<RgbaImage> loadEmbeddedImagePixels(std::string_view fileName);

}  // namespace blockedit::assets
