// SPDX-License-Identifier: MIT
// Window pixels that a backend keeps in memory and hands to the base: the null backend's, and the
// browser's, which copies from them to its canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/pixel_rows.h"
#include "platform/window_scale.h"

namespace blockedit::platform {

class WindowPixels {
public:
    // Makes them `size`, all black; false, and the pixels kept, when they had that size already.
    bool resize(PixelSize size) {
        if (size == size_) return false;
        size_ = size;
        pixels_.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
        return true;
    }
    void clear() { resize({}); }
    canvas::PixelRows rows() {
        return {reinterpret_cast<std::uint8_t*>(pixels_.data()), size_.width, size_.height,
                size_.width * static_cast<int>(sizeof(std::uint32_t))};
    }
    const std::uint32_t* data() const { return pixels_.data(); }
    int width() const { return size_.width; }

private:
    PixelSize size_;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, row by row
};

}  // namespace blockedit::platform
