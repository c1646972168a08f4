// SPDX-License-Identifier: MIT
#include "platform/sdl/x11_frame.h"

#include <X11/Xutil.h>

namespace blockedit::platform {

std::unique_ptr<X11Frame> X11Frame::create(Display* display, Window window, int width, int height) {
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
    XImage* image = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) return nullptr;
    const std::uint32_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    if (image->bits_per_pixel != 32 || image->byte_order != (littleEndian ? LSBFirst : MSBFirst)) {
        XDestroyImage(image);
        return nullptr;
    }
    GC context = XCreateGC(display, window, 0, nullptr);
    return std::unique_ptr<X11Frame>(new X11Frame(display, window, width, height, image, context));
}

X11Frame::X11Frame(Display* display, Window window, int width, int height, XImage* image, GC context)
    : display_(display),
      window_(window),
      width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      image_(image),
      context_(context) {
    image_->data = reinterpret_cast<char*>(pixels_.data());
}

X11Frame::~X11Frame() {
    image_->data = nullptr;  // the vector frees the pixels
    XDestroyImage(image_);
    XFreeGC(display_, context_);
}

canvas::PixelRows X11Frame::pixels() {
    return {reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_, width_ * 4};
}

void X11Frame::show(const canvas::PixelRect& region) {
    XPutImage(display_, window_, context_, image_, region.x, region.y, region.x, region.y,
              static_cast<unsigned>(region.width), static_cast<unsigned>(region.height));
    XFlush(display_);
}

}  // namespace blockedit::platform
