// SPDX-License-Identifier: MIT
#include "platform/wayland/xdg_toplevel_frame.h"

#include <wayland-client.h>

#include <cstdint>

#include "xdg-decoration-unstable-v1.h"
#include "xdg-shell.h"

namespace blockedit::platform {

namespace {

void toplevelConfigure(void* /*data*/, xdg_toplevel* /*toplevel*/, std::int32_t /*width*/, std::int32_t /*height*/,
                       wl_array* /*states*/) {
    // The size stays the window's own; activation comes with the keyboard.
}

void toplevelClose(void* data, xdg_toplevel* /*toplevel*/) {
    static_cast<WindowFrameEvents*>(data)->closeRequested();
}

}  // namespace

XdgToplevelFrame::XdgToplevelFrame(wl_surface* surface, xdg_wm_base* shell, zxdg_decoration_manager_v1* decorations,
                                   const std::string& appId, const std::string& title, PixelSize size,
                                   WindowFrameEvents events)
    : events_(std::move(events)),
      xdgSurface_(xdg_wm_base_get_xdg_surface(shell, surface)),
      toplevel_(xdg_surface_get_toplevel(xdgSurface_)) {
    static constexpr xdg_surface_listener surfaceListener{.configure = configure};
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    // The events of versions 4 and 5 never come: xdg_wm_base is bound at 3 at most.
    static constexpr xdg_toplevel_listener toplevelListener{
        .configure = toplevelConfigure, .close = toplevelClose, .configure_bounds = nullptr, .wm_capabilities = nullptr};
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, &events_);
    xdg_toplevel_set_app_id(toplevel_, appId.c_str());
    setTitle(title);
    setFixedSize(size);
    if (decorations != nullptr) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        // The compositor says which it draws; one that offers the protocol draws them, or no one does.
        static constexpr zxdg_toplevel_decoration_v1_listener decorationListener{
            .configure = [](void* /*data*/, zxdg_toplevel_decoration_v1* /*decoration*/, std::uint32_t /*mode*/) {}};
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &decorationListener, nullptr);
    }
    wl_surface_commit(surface);
}

XdgToplevelFrame::~XdgToplevelFrame() {
    if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
}

void XdgToplevelFrame::setTitle(const std::string& title) { xdg_toplevel_set_title(toplevel_, title.c_str()); }

void XdgToplevelFrame::setFixedSize(PixelSize size) {
    // Equal least and largest sizes: the compositor floats the window and offers no resizing.
    xdg_toplevel_set_min_size(toplevel_, size.width, size.height);
    xdg_toplevel_set_max_size(toplevel_, size.width, size.height);
}

void XdgToplevelFrame::configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto& self = *static_cast<XdgToplevelFrame*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (self.configured_) return;
    self.configured_ = true;
    self.events_.configured();
}

}  // namespace blockedit::platform
