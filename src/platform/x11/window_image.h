// SPDX-License-Identifier: MIT
// The window's pixels kept in memory and sent to its X window as PutImage requests, each as
// large as the connection allows, with no reply awaited: at rest, a frame is one write of the
// preview's cell. Shared memory (MIT-SHM) would save the server one copy of what a request
// carries, but it makes the sender wait until the server has read the pixels before they change
// again, and a server over the network has none.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "canvas/pixel_rows.h"
#include "platform/window_pixels.h"
#include "platform/window_scale.h"

namespace blockedit::platform {

class WindowImage {
public:
    // For `window` of depth 24 whose visual takes 0x00RRGGBB pixels, which the server keeps in 32
    // bits each, its bytes in `serverByteOrder` (XCB_IMAGE_ORDER_*).
    WindowImage(xcb_connection_t* connection, xcb_window_t window, std::uint8_t serverByteOrder);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Makes the pixels `size`, all black; false, and the pixels kept, when they had it already.
    bool resize(PixelSize size) { return pixels_.resize(size); }
    canvas::PixelRows pixels() { return pixels_.rows(); }
    // Sends `region` of the pixels to the window and flushes.
    void show(const canvas::PixelRect& region);

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t context_;  // a graphics context of defaults, for the copy
    bool swapBytes_;          // the server keeps pixels in the other byte order
    std::size_t largestRequestBytes_;
    WindowPixels pixels_;
    std::vector<std::uint32_t> sent_;  // a region's rows, one after the other, as a request carries them
};

// How many rows `rowBytes` long one PutImage request of at most `largestRequestBytes` carries:
// at least one.
int rowsPerPutImage(std::size_t largestRequestBytes, std::size_t rowBytes);

}  // namespace blockedit::platform
