// SPDX-License-Identifier: MIT
// An 8-bit RGBA image in memory: the form in which block images are drawn, encoded and decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blockedit::assets {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;  // 0 transparent … 255 opaque, straight (not premultiplied)

    // An opaque colour written as 0xRRGGBB.
    static constexpr Rgba opaque(std::uint32_t rrggbb) {
        return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
                static_cast<std::uint8_t>(rrggbb), 255};
    }

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct RgbaImage {
    int width = 0;                     // pixels
    int height = 0;                    // pixels
    std::vector<std::uint8_t> pixels;  // R, G, B, A per pixel, rows top to bottom, width · height · 4 bytes

    static RgbaImage filled(int width, int height, Rgba colour) {
        RgbaImage image{width, height, {}};
        image.pixels.reserve(static_cast<std::size_t>(width) * height * 4);
        for (int i = 0; i < width * height; ++i)
            image.pixels.insert(image.pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        return image;
    }

    // x in 0 … width − 1, y in 0 … height − 1; unchecked.
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &pixels[offset(x, y)];
        return {p[0], p[1], p[2], p[3]};
    }

    void set(int x, int y, Rgba colour) {
        std::uint8_t* p = &pixels[offset(x, y)];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = colour.a;
    }

private:
    std::size_t offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 4; }
};

}  // namespace blockedit::assets
