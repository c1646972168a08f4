// SPDX-License-Identifier: MIT
// The portable canvas: 32-bit 0xAARRGGBB pixels in memory, drawn with the exact blend of
// canvas/blend.h and clipped to the canvas. A backend only has to show its pixels.
//
// A frame is kept as its draws, in order, and its pixels are made only when they are asked for:
// then only where this frame's draws differ from those of the pixels made before are they drawn
// again, over black. So a frame costs what changed in it, and its pixels are exactly those of
// drawing everything anew.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/frame_draws.h"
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
    // Draws at (floor(x), floor(y)); images that no pixel canvas loaded are not drawn.
    void drawImageAt(const platform::Image& image, float x, float y, int frame) override;
    // The frame starts again with no draws: black.
    void clearCanvas() override;

    // The state a newly opened window starts with: this size, black, copying at alpha 255.
    void reset(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels of the draws so far.
    std::uint32_t pixel(int x, int y);
    PixelRows rows();
    // The pixels as they were last made, whatever was drawn since: the frame last shown.
    PixelRows madePixels();
    // What changed since the last call: the whole canvas at the first call after a resize or
    // after redrawAll.
    PixelRect takeChangedRegion();
    // Makes every pixel again at the next chance, as if none had been made yet.
    void redrawAll();

private:
    void resize(int width, int height);
    std::vector<std::uint32_t>& pixels();  // made black at the first use after a resize
    // Brings the pixels up to the draws, drawing again only where they differ from the last made.
    void makePixels();
    void drawClipped(const Draw& draw, const PixelRect& clip);
    // A frame drawn over and over without a clear keeps one draw of its pixels so far.
    void keepDrawsBounded();

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    // The frame's draws since the last clear: draws_, or, once the pixels are made of them,
    // madeDraws_, to which they move instead of being copied every frame.
    const std::vector<Draw>& frameDraws() const { return drawsMade_ ? madeDraws_ : draws_; }

    std::vector<Draw> draws_;
    std::vector<Draw> madeDraws_;  // those the pixels were last made of
    bool drawsMade_ = false;       // the frame's draws are madeDraws_
    bool pixelsCurrent_ = true;    // made of draws_ exactly
    bool allOutdated_ = true;      // no pixel is made of madeDraws_ yet
    PixelRect changed_;            // made since the last takeChangedRegion
    int blendMode_ = platform::blendModeCopy;
    std::uint8_t globalAlpha_ = 255;
};

}  // namespace blockedit::canvas
