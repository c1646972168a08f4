// SPDX-License-Identifier: MIT
#include "platform/x11/window_properties.h"

namespace blockedit::platform {

namespace {

// WM_SIZE_HINTS' flags.
constexpr std::uint32_t userPosition = 1U << 0;
constexpr std::uint32_t programSize = 1U << 3;
constexpr std::uint32_t programMinimumSize = 1U << 4;
constexpr std::uint32_t programMaximumSize = 1U << 5;
// WM_HINTS' flags, and its initial state.
constexpr std::uint32_t inputHint = 1U << 0;
constexpr std::uint32_t stateHint = 1U << 1;
constexpr std::uint32_t normalState = 1;

}  // namespace

// The zero bytes are part of the value and count in its size, which describeWindow sends as the
// property's length: "blockedit" takes 10 bytes.
std::string windowClassProperty(std::string_view instance, std::string_view className) {
    std::string value;
    value.append(instance).push_back('\0');
    value.append(className).push_back('\0');
    return value;
}

bool titleFitsString(std::string_view title) {
    for (const char c : title) {
        // Where char is signed, a byte from 0x80 up is negative and would pass as ASCII without
        // the cast.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Equal minimum and maximum sizes are what fix the window's size. The nine words not listed become
// zero, and no flag announces them. A negative x or y keeps its two's complement bits: -8 goes as
// 0xFFFFFFF8.
std::array<std::uint32_t, 18> fixedSizeHints(int x, int y, PixelSize size) {
    const auto width = static_cast<std::uint32_t>(size.width);
    const auto height = static_cast<std::uint32_t>(size.height);
    // flags, x, y, width, height, min, max, size increments, aspects, base size, gravity.
    return {userPosition | programSize | programMinimumSize | programMaximumSize,
            static_cast<std::uint32_t>(x),
            static_cast<std::uint32_t>(y),
            width,
            height,
            width,
            height,
            width,
            height};
}

// The six words left out are zero, and their flags stay unset.
std::array<std::uint32_t, 9> normalStateHints() {
    // flags, input, initial state, then the icon's pixmap, window, position and mask, and the group.
    return {inputHint | stateHint, 1, normalState};
}

std::vector<std::uint32_t> iconProperty(std::span<const assets::RgbaImage> images) {
    std::size_t count = 0;
    // Two words for the size and one per four bytes of RGBA: a 16 x 16 image takes 2 + 1024 / 4 =
    // 258.
    for (const assets::RgbaImage& image : images) count += 2 + image.pixels.size() / 4;
    std::vector<std::uint32_t> words;
    words.reserve(count);
    for (const assets::RgbaImage& image : images) {
        words.push_back(static_cast<std::uint32_t>(image.width));
        words.push_back(static_cast<std::uint32_t>(image.height));
        // Testing i + 3 leaves out an incomplete last pixel and copes with an empty image, where
        // size() - 3 would wrap.
        for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
            const std::uint8_t* rgba = &image.pixels[i];
            // Widened before the shift, since an alpha of 0x80 or more would not fit a signed int
            // at bit 24. Bytes 11 22 33 FF become 0xFF112233.
            words.push_back(std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 |
                            rgba[2]);
        }
    }
    return words;
}

}  // namespace blockedit::platform
