// SPDX-License-Identifier: MIT
// A block image in the canvas's pixel format, decoded once and drawn many times.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "assets/rgba_image.h"
#include "platform/canvas.h"

namespace blockedit::canvas {

// A run of pixels in one row: columns start .. start + length - 1.
struct PixelSpan {
    int start;
    int length;
};

// Made shared, as a canvas loads it, so that a frame's draws can keep it until they are shown.
class CanvasImage final : public platform::Image, public std::enable_shared_from_this<CanvasImage> {
public:
    // Converts RGBA bytes to 0xAARRGGBB pixels.
    explicit CanvasImage(const assets::RgbaImage& decoded);
    // Takes 0xAARRGGBB pixels, row by row.
    CanvasImage(int width, int height, std::vector<std::uint32_t> pixels);

    int width() const override { return width_; }
    int height() const override { return height_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    // Whether every pixel is fully opaque or fully transparent, as every block image's is.
    bool opaqueOrTransparent() const { return opaqueOrTransparent_; }
    // The runs of opaque pixels of row `y`: drawn at full alpha, they are all that changes.
    std::span<const PixelSpan> opaqueSpans(int y) const;

private:
    void findOpaqueSpans();

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    bool opaqueOrTransparent_ = true;
    std::vector<PixelSpan> spans_;       // row by row
    std::vector<std::size_t> rowSpans_;  // where each row's spans begin in spans_, and the end
};

}  // namespace blockedit::canvas
