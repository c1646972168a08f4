// SPDX-License-Identifier: MIT
// The window decorated by libdecor, for compositors that draw no title bars (GNOME's): its plugin
// draws the title, the close button and the shadow around the surface, and libdecor keeps the
// xdg_toplevel. Its objects live on the connection's default queue, so dispatching the connection
// runs them too.
#pragma once

#include <memory>
#include <string>

#include "platform/wayland/window_frame.h"

struct libdecor;
struct libdecor_configuration;
struct libdecor_frame;
struct wl_display;
struct wl_surface;

namespace blockedit::platform {

class LibdecorFrame final : public WindowFrame {
public:
    // The frame of `surface`, mapped; none when libdecor cannot be set up on `display`.
    static std::unique_ptr<LibdecorFrame> create(wl_display* display, wl_surface* surface, const std::string& appId,
                                                 const std::string& title, PixelSize size, WindowFrameEvents events);
    ~LibdecorFrame() override;

    void setTitle(const std::string& title) override;
    void setFixedSize(PixelSize size) override;
    bool configured() const override { return configured_; }

private:
    LibdecorFrame(wl_surface* surface, WindowFrameEvents events, PixelSize size);
    static void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
    static void close(libdecor_frame* frame, void* data);
    static void commit(libdecor_frame* frame, void* data);

    wl_surface* surface_;
    WindowFrameEvents events_;
    PixelSize size_;
    libdecor* context_ = nullptr;
    libdecor_frame* frame_ = nullptr;
    bool configured_ = false;
};

}  // namespace blockedit::platform
