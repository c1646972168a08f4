// SPDX-License-Identifier: MIT
#include "platform/null/null_platform.h"

namespace blockedit::platform {

bool NullPlatform::createWindow(int width, int height) {
    width_ = width;
    height_ = height;
    windowPixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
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
