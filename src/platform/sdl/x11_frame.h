// SPDX-License-Identifier: MIT
// The window's pixels kept in memory and sent to its X11 window as PutImage requests through the
// connection's XCB side. Unlike SDL's window surface, which shares its memory with the server and
// so waits for a reply after every update, sending costs one write and no round trip, and XCB,
// unlike Xlib's flush, does not also read the connection: at rest, a frame is one write of the
// preview's cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/pixel_rows.h"

struct _XDisplay;
struct xcb_connection_t;

namespace blockedit::platform {

class X11Frame {
public:
    // For a window whose visual takes 0x00RRGGBB pixels as they are; none for any other.
    static std::unique_ptr<X11Frame> create(_XDisplay* display, unsigned long window, int width, int height);
    ~X11Frame();
    X11Frame(const X11Frame&) = delete;
    X11Frame& operator=(const X11Frame&) = delete;

    canvas::PixelRows pixels();
    // Sends `region` of the pixels to the window.
    void show(const canvas::PixelRect& region);

private:
    X11Frame(xcb_connection_t* connection, std::uint32_t window, std::uint32_t context, int width, int height,
             std::size_t largestRequestBytes);

    xcb_connection_t* connection_;
    std::uint32_t window_;
    std::uint32_t context_;  // a graphics context of defaults, for the copy
    int width_;
    int height_;
    std::size_t largestRequestBytes_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> sent_;  // a region's rows, one after the other, as a request carries them
};

}  // namespace blockedit::platform
