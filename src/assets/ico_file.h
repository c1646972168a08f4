// SPDX-License-Identifier: MIT
// A Windows icon file (.ico) that holds PNG images, one per size, as Windows Vista and later read
// them: the program's icon in Explorer, the task bar and the window's title bar.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace blockedit::assets {

struct IcoImage {
    int size = 0;                   // width and height in pixels, 1 … 256
    std::vector<std::uint8_t> png;  // the image as a PNG file
};

// The .ico file of `images`, in their order. Empty when there is no image or more than 65535, a
// size is outside 1 … 256, or a PNG is empty.
std::vector<std::uint8_t> icoFile(std::span<const IcoImage> images);

}  // namespace blockedit::assets
