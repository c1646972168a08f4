// SPDX-License-Identifier: MIT
// The window at the desktop's scale. Its sizes are in the desktop's logical pixels, so at 100 %
// the 336 x 240 canvas is shown twice its size in a window of 672 x 480; at scale s it is shown
// k times its size, k the whole number nearest to 2s, so that every canvas pixel stays a sharp
// k x k block. Everything the editor computes stays in the 672 x 480 logical window.
#pragma once

namespace blockedit::platform {

// Pixels per inch at 100 %, on Windows and in X11's Xft.dpi alike.
inline constexpr double baseDpi = 96;

struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The factor k by which a canvas of `canvas` pixels is shown at `dpi`: nearest to 2 × dpi / 96,
// halves rounding down, never below 2, and lowered (not below 2) while the window, `frame` pixels
// larger than its client area, would not fit `workArea`. A DPI that is not a positive number
// counts as 96.
int windowFactor(double dpi, PixelSize canvas, PixelSize frame, PixelSize workArea);

// A window coordinate of the window shown at `factor`, in the logical window of factor 2:
// floor(2p / k), so that a point left of or above the window still reads negative.
int logicalCoordinate(int physical, int factor);

}  // namespace blockedit::platform
