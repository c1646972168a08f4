// SPDX-License-Identifier: MIT
// The window as an xdg_toplevel of the backend's own, decorated by the compositor where it offers
// server-side decorations through xdg-decoration.
#pragma once

#include <string>

#include "platform/wayland/window_frame.h"

struct wl_surface;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

namespace blockedit::platform {

class XdgToplevelFrame final : public WindowFrame {
public:
    // Gives `surface` the role, `decorations` (may be null: then the window has none) asked to draw
    // its frame, and commits it, so that the compositor configures it.
    XdgToplevelFrame(wl_surface* surface, xdg_wm_base* shell, zxdg_decoration_manager_v1* decorations,
                     const std::string& appId, const std::string& title, PixelSize size, WindowFrameEvents events);
    ~XdgToplevelFrame() override;

    void setTitle(const std::string& title) override;
    void setFixedSize(PixelSize size) override;
    bool configured() const override { return configured_; }

private:
    static void configure(void* data, xdg_surface* surface, std::uint32_t serial);

    WindowFrameEvents events_;
    xdg_surface* xdgSurface_;
    xdg_toplevel* toplevel_;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    bool configured_ = false;
};

}  // namespace blockedit::platform
