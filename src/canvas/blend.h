// SPDX-License-Identifier: MIT
// The one blend every canvas uses, exact in integers so that every backend shows the same pixels.
//
// Pixels are 32-bit 0xAARRGGBB values. Drawing a source pixel S over a target pixel T at the
// global alpha byte G, where n / 255 is integer division (rounding down):
//   copy:   T' = S, all four channels; G does not apply.
//   blend:  a    = S.a * G / 255
//           T'.c = (S.c * a + T.c * (255 - a)) / 255   for c in r, g, b
//           T'.a = a + T.a * (255 - a) / 255
// So a = 255 gives S exactly and a = 0 leaves T as it was. Rounding down keeps every channel
// within 1 of the SDL blitter that drew the editor's frames before this canvas.
#pragma once

#include <cstdint>

namespace blockedit::canvas {

constexpr std::uint32_t blendPixel(std::uint32_t source, std::uint32_t target, std::uint8_t globalAlpha) {
    const std::uint32_t a = (source >> 24) * globalAlpha / 255;
    const std::uint32_t keep = 255 - a;
    const auto channel = [&](int shift) {
        const std::uint32_t s = (source >> shift) & 0xFF;
        const std::uint32_t t = (target >> shift) & 0xFF;
        return (s * a + t * keep) / 255 << shift;
    };
    const std::uint32_t alpha = a + (target >> 24) * keep / 255;
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

}  // namespace blockedit::canvas
