// A block image in the canvas's pixel format, decoded once and drawn many times.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/rgba_image.h"
#include "platform/canvas.h"

namespace blockedit::canvas {

class CanvasImage final : public platform::Image {
public:
    // Converts RGBA bytes to 0xAARRGGBB pixels.
    explicit CanvasImage(const assets::RgbaImage& decoded);

    int width() const override { return width_; }
    int height() const override { return height_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace blockedit::canvas
