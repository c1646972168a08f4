// SPDX-License-Identifier: MIT
#include "canvas/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "assets/load_embedded_image.h"
#include "canvas/blend.h"
#include "canvas/canvas_image.h"
#include "canvas/global_alpha.h"

namespace blockedit::canvas {

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000;

// A frame holds a few more than the 140 blocks and the preview; one never cleared is folded into
// a single draw of its pixels before its list grows past this.
constexpr std::size_t mostDrawsKept = 4096;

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
    // Cheaper than a dynamic_cast, and every draw asks.
    if (typeid(image) != typeid(CanvasImage)) return;
    const auto* source = static_cast<const CanvasImage*>(&image);
    std::shared_ptr<const CanvasImage> kept = source->weak_from_this().lock();
    if (kept == nullptr) return;
    const bool blend = blendMode_ == platform::blendModeAlpha;
    if (blend && globalAlpha_ == 0) return;  // changes nothing
    const int left = pixelCoordinate(x);
    const int top = pixelCoordinate(y);
    const PixelRect area = intersect({left, top, source->width(), source->height()}, {0, 0, width_, height_});
    if (area.empty()) return;
    keepDrawsBounded();
    if (drawsMade_) {  // drawing on over a frame already made: rare
        draws_ = madeDraws_;
        drawsMade_ = false;
    }
    draws_.push_back({std::move(kept), left, top, blend, blend ? globalAlpha_ : std::uint8_t{255}, area});
    pixelsCurrent_ = false;
}

void PixelCanvas::clearCanvas() {
    if (frameDraws().empty()) return;
    draws_.clear();
    drawsMade_ = false;
    pixelsCurrent_ = false;
}

void PixelCanvas::reset(int width, int height) {
    resize(width, height);
    blendMode_ = platform::blendModeCopy;
    globalAlpha_ = 255;
}

std::uint32_t PixelCanvas::pixel(int x, int y) {
    makePixels();
    return pixels()[static_cast<std::size_t>(y) * width_ + x];
}

PixelRows PixelCanvas::rows() {
    makePixels();
    return madePixels();
}

PixelRows PixelCanvas::madePixels() {
    return {reinterpret_cast<std::uint8_t*>(pixels().data()), width_, height_, width_ * 4};
}

PixelRect PixelCanvas::takeChangedRegion() {
    makePixels();
    return std::exchange(changed_, {});
}

void PixelCanvas::redrawAll() {
    allOutdated_ = true;
    pixelsCurrent_ = false;
}

void PixelCanvas::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // The pixels are made at their first use: a window opens at its own size, and the editor
    // then draws at half that, so the larger canvas would only raise the peak memory.
    pixels_ = {};
    draws_.clear();
    madeDraws_.clear();
    drawsMade_ = false;
    changed_ = {};
    redrawAll();
}

std::vector<std::uint32_t>& PixelCanvas::pixels() {
    if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * height_, opaqueBlack);
    return pixels_;
}

void PixelCanvas::makePixels() {
    if (pixelsCurrent_) return;
    const PixelRect whole{0, 0, width_, height_};
    const PixelRect outdated = allOutdated_ ? whole : differingArea(madeDraws_, frameDraws());
    if (!outdated.empty()) {
        for (int y = outdated.y; y < outdated.y + outdated.height; ++y) {
            std::fill_n(pixels().begin() + static_cast<std::ptrdiff_t>(y) * width_ + outdated.x, outdated.width,
                        opaqueBlack);
        }
        for (const Draw& draw : frameDraws()) drawClipped(draw, outdated);
    }
    changed_ = unite(changed_, allOutdated_ ? whole : outdated);
    if (!drawsMade_) {
        madeDraws_.swap(draws_);
        drawsMade_ = true;
    }
    pixelsCurrent_ = true;
    allOutdated_ = false;
}

void PixelCanvas::drawClipped(const Draw& draw, const PixelRect& clip) {
    const PixelRect area = intersect(draw.area, clip);
    if (area.empty()) return;
    const CanvasImage& source = *draw.image;
    const int firstColumn = area.x - draw.left;
    const int endColumn = firstColumn + area.width;
    const int firstRow = area.y - draw.top;
    const int endRow = firstRow + area.height;
    // Canvas pixel of image column u in image row v; u is never left of firstColumn.
    const auto target = [&](int u, int v) {
        return &pixels()[static_cast<std::size_t>(draw.top + v) * width_ + static_cast<std::size_t>(draw.left + u)];
    };
    if (!draw.blend) {
        for (int v = firstRow; v < endRow; ++v)
            std::copy_n(source.row(v) + firstColumn, area.width, target(firstColumn, v));
        return;
    }
    if (draw.alpha == 255 && source.opaqueOrTransparent()) {
        // The blend then copies the opaque pixels and leaves the rest: copy the runs.
        for (int v = firstRow; v < endRow; ++v) {
            for (const PixelSpan& span : source.opaqueSpans(v)) {
                const int start = std::max(span.start, firstColumn);
                const int end = std::min(span.start + span.length, endColumn);
                if (start < end) std::copy_n(source.row(v) + start, end - start, target(start, v));
            }
        }
        return;
    }
    for (int v = firstRow; v < endRow; ++v) {
        const std::uint32_t* in = source.row(v) + firstColumn;
        std::uint32_t* out = target(firstColumn, v);
        for (int i = 0; i < area.width; ++i) {
            if (in[i] >> 24 != 0) out[i] = blendPixel(in[i], out[i], draw.alpha);
        }
    }
}

void PixelCanvas::keepDrawsBounded() {
    if (frameDraws().size() < mostDrawsKept) return;
    makePixels();
    auto folded = std::make_shared<const CanvasImage>(width_, height_, pixels());
    madeDraws_.assign(1, Draw{std::move(folded), 0, 0, false, 255, {0, 0, width_, height_}});
    draws_.clear();
}

}  // namespace blockedit::canvas
