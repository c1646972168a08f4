// SPDX-License-Identifier: MIT
#include "canvas/canvas_image.h"

namespace blockedit::canvas {

CanvasImage::CanvasImage(const assets::RgbaImage& decoded)
    : width_(decoded.width), height_(decoded.height), pixels_(static_cast<std::size_t>(width_) * height_) {
    // Four bytes make one pixel, so decoded.pixels must hold at least width * height * 4 bytes.
    // Bytes 10 20 30 FF (hex, in R, G, B, A order) become 0xFF102030.
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const std::uint8_t* rgba = &decoded.pixels[i * 4];
        pixels_[i] =
            std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    }
    // Runs once, after pixels_ is filled: it reads the pixels and appends to both span lists, so a
    // second run would double them.
    findOpaqueSpans();
}

CanvasImage::CanvasImage(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    findOpaqueSpans();
}

void CanvasImage::findOpaqueSpans() {
    for (const std::uint32_t pixel : pixels_) {
        if (pixel >> 24 != 0 && pixel >> 24 != 255) opaqueOrTransparent_ = false;
    }
    for (int y = 0; y < height_; ++y) {
        rowSpans_.push_back(spans_.size());
        const std::uint32_t* pixels = row(y);
        for (int x = 0; x < width_;) {
            if (pixels[x] >> 24 != 255) {
                ++x;
                continue;
            }
            // Alphas 0, 255, 255, 0, 255 give the runs {1, 2} and {4, 1}.
            const int start = x;
            while (x < width_ && pixels[x] >> 24 == 255) ++x;
            spans_.push_back({start, x - start});
        }
    }
    // This closing entry gives the last row an end, which opaqueSpans reads as rowSpans_[y + 1].
    rowSpans_.push_back(spans_.size());
}

std::span<const PixelSpan> CanvasImage::opaqueSpans(int y) const {
    // A row with no opaque pixel has equal begin and end, hence an empty span.
    return std::span(spans_).subspan(rowSpans_[y], rowSpans_[y + 1] - rowSpans_[y]);
}

}  // namespace blockedit::canvas
