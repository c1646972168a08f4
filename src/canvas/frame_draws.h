// SPDX-License-Identifier: MIT
// The draws that make up a frame. A pixel depends only on the draws that cover it, in their
// order, so where two frames' draws differ is all that can differ in their pixels: with the
// preview pulsing over a still level, one cell.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "canvas/canvas_image.h"
#include "canvas/pixel_rows.h"

namespace blockedit::canvas {

struct Draw {
    std::shared_ptr<const CanvasImage> image;
    int left = 0;  // the image's top-left pixel on the canvas, which may lie outside it
    int top = 0;
    bool blend = false;        // blended at `alpha`; otherwise copied, and `alpha` is 255
    std::uint8_t alpha = 255;  // the global alpha byte
    PixelRect area;            // the canvas pixels it covers, never empty

    friend bool operator==(const Draw& a, const Draw& b) {
        return a.image == b.image && a.left == b.left && a.top == b.top && a.blend == b.blend && a.alpha == b.alpha;
    }
};

// A rectangle outside which `before` and `after`, each drawn in order over the same pixels, give
// the same pixels: the areas of the draws of either that a common subsequence of both leaves out.
PixelRect differingArea(std::span<const Draw> before, std::span<const Draw> after);

}  // namespace blockedit::canvas
