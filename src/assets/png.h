// SPDX-License-Identifier: MIT
// PNG encoding and decoding on memory, for the block images.
#pragma once

#include "assets/rgba_image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace blockedit::assets {

// Largest width and height that decodePng accepts, in pixels.
inline constexpr int maxPngSide = 4096;

// How hard the encoder works at making the file small.
enum class PngEffort {
    smallest,  // for files that are written once and kept, such as the embedded images
    fast,      // for files written on demand
};

// A PNG of colour type 6 (RGBA), bit depth 8, not interlaced, holding only IHDR, IDAT and IEND.
// Returns an empty vector when the image has no pixels or its pixels do not hold
// width · height · 4 bytes.
std::vector<std::uint8_t> encodePng(const RgbaImage& image, PngEffort effort = PngEffort::smallest);

// The pixels of a PNG file held in `file`, as 8-bit straight RGBA exactly as stored: palettes and
// bit depths below 8 are expanded, 16-bit channels keep their high byte, gray becomes RGB, a
// missing alpha becomes opaque (or comes from a transparency chunk); no gamma or colour-space
// correction is applied. Returns nullopt for anything that is not a complete, valid PNG, or
// whose width or height exceeds maxPngSide. Never reads outside `file`.
std::optional<RgbaImage> decodePng(std::span<const std::uint8_t> file);

}  // namespace blockedit::assets
