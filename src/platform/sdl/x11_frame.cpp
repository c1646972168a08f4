// SPDX-License-Identifier: MIT
#include "platform/sdl/x11_frame.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>

namespace blockedit::platform {

namespace {

constexpr std::size_t putImageHeaderBytes = 24;

}  // namespace

std::unique_ptr<X11Frame> X11Frame::create(_XDisplay* display, unsigned long window, int width, int height) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
    const Visual* visual = attributes.visual;
    // Depth 32 would read the canvas's alpha byte as the window's transparency. A DirectColor
    // window, Xvfb's default, has the identity colour map that SDL gives it.
    const bool directPixels = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (attributes.depth != 24 || !directPixels || visual->red_mask != 0xFF0000 || visual->green_mask != 0x00FF00 ||
        visual->blue_mask != 0x0000FF) {
        return nullptr;
    }
    // Depth 24 kept in 32 bits per pixel, in this machine's byte order, as the canvas keeps it.
    int formats = 0;
    XPixmapFormatValues* listed = XListPixmapFormats(display, &formats);
    const bool whole32BitPixels =
        listed != nullptr && std::any_of(listed, listed + formats, [](const XPixmapFormatValues& format) {
            return format.depth == 24 && format.bits_per_pixel == 32 && format.scanline_pad == 32;
        });
    if (listed != nullptr) XFree(listed);
    const std::uint32_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    if (!whole32BitPixels || ImageByteOrder(display) != (littleEndian ? LSBFirst : MSBFirst)) return nullptr;

    xcb_connection_t* connection = XGetXCBConnection(display);
    const std::uint32_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, static_cast<std::uint32_t>(window), 0, nullptr);
    // In 4-byte units; BIG-REQUESTS, which every server has, raises it from 256 KiB.
    const std::size_t largest = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
    return std::unique_ptr<X11Frame>(
        new X11Frame(connection, static_cast<std::uint32_t>(window), context, width, height, largest));
}

X11Frame::X11Frame(xcb_connection_t* connection, std::uint32_t window, std::uint32_t context, int width, int height,
                   std::size_t largestRequestBytes)
    : connection_(connection),
      window_(window),
      context_(context),
      width_(width),
      height_(height),
      largestRequestBytes_(largestRequestBytes),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

X11Frame::~X11Frame() {
    xcb_free_gc(connection_, context_);
    xcb_flush(connection_);
}

canvas::PixelRows X11Frame::pixels() {
    return {reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_, width_ * 4};
}

void X11Frame::show(const canvas::PixelRect& region) {
    const canvas::PixelRect shown = intersect(region, {0, 0, width_, height_});
    if (shown.empty()) return;
    const std::size_t rowBytes = static_cast<std::size_t>(shown.width) * 4;
    // As many rows in a request as it may hold: a whole window is a few of them.
    const int rowsPerRequest = std::max(1, static_cast<int>((largestRequestBytes_ - putImageHeaderBytes) / rowBytes));
    for (int top = shown.y; top < shown.y + shown.height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, shown.y + shown.height - top);
        sent_.resize(static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            std::copy_n(&pixels_[static_cast<std::size_t>(top + row) * width_ + shown.x], shown.width,
                        &sent_[static_cast<std::size_t>(row) * shown.width]);
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, context_,
                      static_cast<std::uint16_t>(shown.width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(shown.x), static_cast<std::int16_t>(top), 0, 24,
                      static_cast<std::uint32_t>(rowBytes * rows), reinterpret_cast<const std::uint8_t*>(sent_.data()));
    }
    xcb_flush(connection_);
}

}  // namespace blockedit::platform
