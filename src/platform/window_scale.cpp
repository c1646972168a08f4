// SPDX-License-Identifier: MIT
#include "platform/window_scale.h"

#include <cmath>

namespace blockedit::platform {

namespace {

constexpr int smallestFactor = 2;
// Far beyond any screen; keeps a nonsense DPI from overflowing the window's size.
constexpr int largestFactor = 32;

}  // namespace

int windowFactor(double dpi, PixelSize canvas, PixelSize frame, PixelSize workArea) {
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = baseDpi;
    // 2 × dpi / 96 to the nearest whole number, a half rounding down.
    const double wanted = std::ceil(2 * dpi / baseDpi - 0.5);
    int factor = wanted >= largestFactor    ? largestFactor
                 : wanted <= smallestFactor ? smallestFactor
                                            : static_cast<int>(wanted);
    const auto fits = [&](int k) {
        return canvas.width * k + frame.width <= workArea.width && canvas.height * k + frame.height <= workArea.height;
    };
    while (factor > smallestFactor && !fits(factor)) --factor;
    return factor;
}

int logicalCoordinate(int physical, int factor) {
    const long long twice = 2LL * physical;
    long long quotient = twice / factor;
    if (twice % factor != 0 && twice < 0) --quotient;  // towards minus infinity
    return static_cast<int>(quotient);
}

}  // namespace blockedit::platform
