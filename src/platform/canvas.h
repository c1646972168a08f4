// SPDX-License-Identifier: MIT
// What drawing needs: decoded images, a drawing state and a canvas to draw them on.
#pragma once

#include <memory>
#include <string_view>

namespace blockedit::platform {

// A decoded block image, owned by the canvas that loaded it and shared by reference.
class Image {
public:
    virtual ~Image() = default;
    virtual int width() const = 0;   // pixels
    virtual int height() const = 0;  // pixels
};
using ImageRef = std::shared_ptr<const Image>;

// Blend modes. Alpha blending is src * a + dst * (1 - a); every other mode copies pixels.
inline constexpr int blendModeCopy = 1;
inline constexpr int blendModeAlpha = 3;

class Canvas {
public:
    virtual ~Canvas() = default;

    // The image compiled into the program under `fileName`, decoded; null when there is none.
    // Works before the window is open.
    virtual ImageRef loadEmbeddedImage(std::string_view fileName, int flags) = 0;
    // Drawing coordinates become logical units spread over the whole window; the pointer stays
    // in window pixels.
    virtual void setLogicalResolution(float width, float height) = 0;
    virtual void setBlendMode(int mode) = 0;       // blendModeAlpha, or any other mode to copy
    virtual void setGlobalAlpha(float alpha) = 0;  // clamped to 0..1, NaN counts as 0
    // Draws the whole image with its top-left pixel at logical point (x, y), at the global alpha.
    virtual void drawImageAt(const Image& image, float x, float y, int frame) = 0;
    virtual void clearCanvas() = 0;  // opaque black
};

}  // namespace blockedit::platform
