// SPDX-License-Identifier: MIT
#include "platform/wayland/desktop_scale.h"

#include <algorithm>
#include <cmath>

namespace blockedit::platform {

// A mode 2560 wide shown as 2048 logical gives 1.25. Without two differing widths wholeScale
// decides, raised to at least 1.
double outputScale(const OutputDescription& output) {
    if (output.logical.width > 0 && output.mode.width > 0 && output.logical.width != output.mode.width) {
        return static_cast<double>(output.mode.width) / output.logical.width;
    }
    return std::max(1, output.wholeScale);
}

double windowScale(std::optional<int> preferred120ths, std::span<const OutputDescription> outputs,
                   const OutputDescription** largest) {
    if (largest != nullptr) *largest = nullptr;
    double scale = 0;
    for (const OutputDescription& output : outputs) {
        const double its = outputScale(output);
        // The first of equally scaled outputs wins. `largest` points into the caller's span and
        // lives no longer than its elements.
        if (its > scale) {
            scale = its;
            if (largest != nullptr) *largest = &output;
        }
    }
    // Checked after the loop so that `largest` is set even when the preferred scale wins: 180
    // gives 1.5.
    if (preferred120ths && *preferred120ths > 0) return *preferred120ths / 120.0;
    return scale > 0 ? scale : 1;
}

PixelSize shownSize(PixelSize buffer, double scale) {
    // Written as a negation so that NaN is caught too.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    return {std::max(1, static_cast<int>(std::lround(buffer.width / scale))),
            std::max(1, static_cast<int>(std::lround(buffer.height / scale)))};
}

int bufferCoordinate(double surface, int buffer, int shown) {
    if (shown <= 0) return 0;
    // Floor, not a cast alone, keeps -0.5 at -1, outside the buffer, instead of pixel 0.
    return static_cast<int>(std::floor(surface * buffer / shown));
}

}  // namespace blockedit::platform
