// SPDX-License-Identifier: MIT
#include "platform/null/null_platform.h"

namespace blockedit::platform {

bool NullPlatform::createWindow(int /*width*/, int /*height*/) {
    width_ = height_ = 0;  // a window opened again starts black
    resizeToScale();
    return true;
}

void NullPlatform::desktopScaleChanged(double dpi) {
    dpi_ = dpi;
    if (resizeToScale()) windowPixelsReplaced();
}

bool NullPlatform::resizeToScale() {
    // Room for a window of any size.
    const PixelSize size = scaleWindow(dpi_, {}, {1 << 16, 1 << 16});
    if (size.width == width_ && size.height == height_) return false;
    width_ = size.width;
    height_ = size.height;
    windowPixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    return true;
}

canvas::PixelRows NullPlatform::windowPixels() {
    return {reinterpret_cast<std::uint8_t*>(windowPixels_.data()), width_, height_,
            width_ * static_cast<int>(sizeof(std::uint32_t))};
}

FileChoice NullPlatform::runFileDialog(std::string_view /*title*/, std::string_view /*extensions*/, bool /*save*/,
                                       std::string_view /*initialPath*/) {
    return {};  // nobody to answer it
}

}  // namespace blockedit::platform
