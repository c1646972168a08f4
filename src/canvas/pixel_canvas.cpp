// SPDX-License-Identifier: MIT
#include "canvas/pixel_canvas.h"

#include <algorithm>
#include <cmath>

#include "assets/load_embedded_image.h"
#include "canvas/blend.h"
#include "canvas/canvas_image.h"
#include "canvas/changed_region.h"
#include "canvas/global_alpha.h"

namespace blockedit::canvas {

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000;

// floor(value) as an int, held to a range where coordinate sums cannot overflow.
int pixelCoordinate(float value) {
    constexpr float limit = 1 << 24;
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::floor(std::clamp(value, -limit, limit)));
}

}  // namespace

platform::ImageRef PixelCanvas::loadEmbeddedImage(std::string_view fileName, int /*flags*/) {
    const std::optional<assets::RgbaImage> decoded = assets::loadEmbeddedImagePixels(fileName);
    if (!decoded) return nullptr;
    return std::make_shared<CanvasImage>(*decoded);
}

void PixelCanvas::setLogicalResolution(float width, float height) {
    resize(std::max(0, static_cast<int>(width)), std::max(0, static_cast<int>(height)));
}

void PixelCanvas::setGlobalAlpha(float alpha) { globalAlpha_ = globalAlphaByte(alpha); }

void PixelCanvas::drawImageAt(const platform::Image& image, float x, float y, int /*frame*/) {
    const auto* source = dynamic_cast<const CanvasImage*>(&image);
    if (source == nullptr) return;
    const int left = pixelCoordinate(x);
    const int top = pixelCoordinate(y);
    const int firstColumn = std::max(0, -left);
    const int endColumn = std::min(source->width(), width_ - left);
    const int firstRow = std::max(0, -top);
    const int endRow = std::min(source->height(), height_ - top);
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    // Canvas pixel of image column u in image row v; u is never left of firstColumn.
    const auto target = [&](int u, int v) {
        return &pixels()[static_cast<std::size_t>(top + v) * width_ + static_cast<std::size_t>(left + u)];
    };
    const int columns = endColumn - firstColumn;
    if (blendMode_ != platform::blendModeAlpha) {
        for (int v = firstRow; v < endRow; ++v)
            std::copy_n(source->row(v) + firstColumn, columns, target(firstColumn, v));
        return;
    }
    if (globalAlpha_ == 0) return;
    if (globalAlpha_ == 255 && source->opaqueOrTransparent()) {
        // The blend then copies the opaque pixels and leaves the rest: copy the runs.
        for (int v = firstRow; v < endRow; ++v) {
            for (const PixelSpan& span : source->opaqueSpans(v)) {
                const int start = std::max(span.start, firstColumn);
                const int end = std::min(span.start + span.length, endColumn);
                if (start < end) std::copy_n(source->row(v) + start, end - start, target(start, v));
            }
        }
        return;
    }
    for (int v = firstRow; v < endRow; ++v) {
        const std::uint32_t* in = source->row(v) + firstColumn;
        std::uint32_t* out = target(firstColumn, v);
        for (int i = 0; i < columns; ++i) {
            if (in[i] >> 24 != 0) out[i] = blendPixel(in[i], out[i], globalAlpha_);
        }
    }
}

void PixelCanvas::clearCanvas() { std::fill(pixels().begin(), pixels().end(), opaqueBlack); }

void PixelCanvas::reset(int width, int height) {
    resize(width, height);
    blendMode_ = platform::blendModeCopy;
    globalAlpha_ = 255;
}

std::uint32_t PixelCanvas::pixel(int x, int y) const {
    return pixels_.empty() ? opaqueBlack : pixels_[static_cast<std::size_t>(y) * width_ + x];
}

PixelRows PixelCanvas::rows() {
    return {reinterpret_cast<std::uint8_t*>(pixels().data()), width_, height_, width_ * 4};
}

PixelRect PixelCanvas::takeChangedRegion() {
    if (!shownValid_) {
        shown_ = pixels();
        shownValid_ = true;
        return {0, 0, width_, height_};
    }
    return canvas::takeChangedRegion(rows(),
                                     {reinterpret_cast<std::uint8_t*>(shown_.data()), width_, height_, width_ * 4});
}

void PixelCanvas::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // The pixels are made at their first use: a window opens at its own size, and the editor
    // then draws at half that, so the larger canvas would only raise the peak memory.
    pixels_ = {};
    shown_ = {};
    shownValid_ = false;
}

std::vector<std::uint32_t>& PixelCanvas::pixels() {
    if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * height_, opaqueBlack);
    return pixels_;
}

}  // namespace blockedit::canvas
