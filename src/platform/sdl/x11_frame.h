// SPDX-License-Identifier: MIT
// The window's pixels kept in memory and sent to its X11 window with XPutImage. Unlike SDL's
// window surface, which shares its memory with the server and so waits for a reply after every
// update, sending costs one write and no round trip: at rest, a frame sends the preview's cell.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/pixel_rows.h"

namespace blockedit::platform {

class X11Frame {
public:
    // For a window whose visual takes 0x00RRGGBB pixels as they are; none for any other.
    static std::unique_ptr<X11Frame> create(Display* display, Window window, int width, int height);
    ~X11Frame();
    X11Frame(const X11Frame&) = delete;
    X11Frame& operator=(const X11Frame&) = delete;

    canvas::PixelRows pixels();
    // Sends `region` of the pixels to the window.
    void show(const canvas::PixelRect& region);

private:
    X11Frame(Display* display, Window window, int width, int height, XImage* image, GC context);

    Display* display_;
    Window window_;
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    XImage* image_;  // describes pixels_, which it does not own
    GC context_;
};

}  // namespace blockedit::platform
