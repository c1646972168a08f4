#include "canvas/canvas_image.h"

namespace blockedit::canvas {

CanvasImage::CanvasImage(const assets::RgbaImage& decoded)
    : width_(decoded.width), height_(decoded.height), pixels_(static_cast<std::size_t>(width_) * height_) {
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const std::uint8_t* rgba = &decoded.pixels[i * 4];
        pixels_[i] =
            std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    }
}

}  // namespace blockedit::canvas
