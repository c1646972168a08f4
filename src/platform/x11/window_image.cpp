// SPDX-License-Identifier: MIT
#include "platform/x11/window_image.h"

#include <algorithm>
#include <bit>

namespace blockedit::platform {

namespace {

// Copies a region of the pixels in memory to the X window in horizontal bands. The constructor
// settles what each transfer relies on: the graphics context, whether bytes are swapped and the
// request limit. show() clips the region, takes the height of a band from rowsPerPutImage, packs
// the band's rows into sent_ and queues them, then flushes once after the last band.
constexpr std::size_t putImageHeaderBytes = 24;

}  // namespace

int rowsPerPutImage(std::size_t largestRequestBytes, std::size_t rowBytes) {
    // Keeps the division from a zero divisor and the unsigned subtraction from wrapping round.
    if (rowBytes == 0 || largestRequestBytes <= putImageHeaderBytes) return 1;
    // Whole rows only: 262144 bytes and rows of 2688 leave 262120 / 2688, so 97 rows.
    return static_cast<int>(std::max<std::size_t>(1, (largestRequestBytes - putImageHeaderBytes) / rowBytes));
}

WindowImage::WindowImage(xcb_connection_t* connection, xcb_window_t window, std::uint8_t serverByteOrder)
    : connection_(connection),
      window_(window),
      context_(xcb_generate_id(connection)),
      swapBytes_(serverByteOrder != (std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                                 : XCB_IMAGE_ORDER_MSB_FIRST)),
      // In 4-byte units; BIG-REQUESTS, which every server has, raises it from 256 KiB.
      largestRequestBytes_(std::size_t{xcb_get_maximum_request_length(connection)} * 4) {
    xcb_create_gc(connection, context_, window, 0, nullptr);
}

WindowImage::~WindowImage() {
    // Needs the connection still open, so X11Platform's destructor resets the image before it
    // disconnects.
    xcb_free_gc(connection_, context_);
    xcb_flush(connection_);
}

void WindowImage::show(const canvas::PixelRect& region) {
    const canvas::PixelRows rows = pixels_.rows();
    // Keeps the copy below within pixels_, whatever region the caller passes.
    const canvas::PixelRect shown = intersect(region, {0, 0, rows.width, rows.height});
    if (shown.empty()) return;
    const auto width = static_cast<std::size_t>(shown.width);
    const int rowsPerRequest = rowsPerPutImage(largestRequestBytes_, width * 4);
    for (int top = shown.y; top < shown.y + shown.height; top += rowsPerRequest) {
        const int count = std::min(rowsPerRequest, shown.y + shown.height - top);
        // The last band can be shorter, and sent_.size() gives the request's data length, so the
        // size must match exactly.
        sent_.resize(width * static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row) {
            // The source steps by the full window width, the packed copy by the region's.
            const std::uint32_t* from = pixels_.data() + static_cast<std::size_t>(top + row) * pixels_.width() + shown.x;
            std::uint32_t* to = &sent_[static_cast<std::size_t>(row) * width];
            if (swapBytes_) {
                std::transform(from, from + width, to, [](std::uint32_t pixel) { return __builtin_bswap32(pixel); });
            } else {
                std::copy_n(from, width, to);
            }
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, context_, static_cast<std::uint16_t>(shown.width),
                      static_cast<std::uint16_t>(count), static_cast<std::int16_t>(shown.x),
                      static_cast<std::int16_t>(top), 0, 24, static_cast<std::uint32_t>(sent_.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(sent_.data()));
    }
    xcb_flush(connection_);
}

}  // namespace blockedit::platform
