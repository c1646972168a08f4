// SPDX-License-Identifier: MIT
// The portable canvas: 32-bit 0xAARRGGBB pixels in memory, drawn with the exact blend of
// canvas/blend.h and clipped to the canvas. A backend only has to show its pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/pixel_rows.h"
#include "platform/canvas.h"

namespace blockedit::canvas {

class PixelCanvas final : public platform::Canvas {
public:
    // Images are decoded embedded ones, in this canvas's format; `flags` ask for unfiltered
    // sampling, which is all this canvas does.
    platform::ImageRef loadEmbeddedImage(std::string_view fileName, int flags) override;
    // The canvas takes the size, truncated, and turns black.
    void setLogicalResolution(float width, float height) override;
    void setBlendMode(int mode) override { blendMode_ = mode; }
    void setGlobalAlpha(float alpha) override;
    // Draws at (floor(x), floor(y)); images loaded by any other canvas are not drawn.
    void drawImageAt(const platform::Image& image, float x, float y, int frame) override;
    void clearCanvas() override;

    // The state a newly opened window starts with: this size, black, copying at alpha 255.
    void reset(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t pixel(int x, int y) const;
    PixelRows rows();
    // What changed since the last call: the whole canvas at the first call after a resize.
    PixelRect takeChangedRegion();

private:
    void resize(int width, int height);
    std::vector<std::uint32_t>& pixels();  // made black at the first use after a resize

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> shown_;  // the pixels as the last takeChangedRegion saw them
    bool shownValid_ = false;
    int blendMode_ = platform::blendModeCopy;
    std::uint8_t globalAlpha_ = 255;
};

}  // namespace blockedit::canvas
