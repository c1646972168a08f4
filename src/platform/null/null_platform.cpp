// SPDX-License-Identifier: MIT
#include "platform/null/null_platform.h"

namespace blockedit::platform {

bool NullPlatform::createWindow(int /*width*/, int /*height*/) {
    windowPixels_.clear();  // a window opened again starts black
    resizeToScale();
    return true;
}

void NullPlatform::desktopScaleChanged(double dpi) {
    dpi_ = dpi;
    if (resizeToScale()) windowPixelsReplaced();
}

bool NullPlatform::resizeToScale() {
    // Room for a window of any size.
    return windowPixels_.resize(scaleWindow(dpi_, {}, {1 << 16, 1 << 16}));
}

FileChoice NullPlatform::runFileDialog(std::string_view /*title*/, std::string_view /*extensions*/, bool /*save*/,
                                       std::string_view /*initialPath*/) {
    return {};  // nobody to answer it
}

}  // namespace blockedit::platform
