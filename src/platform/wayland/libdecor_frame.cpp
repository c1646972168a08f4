// SPDX-License-Identifier: MIT
#include "platform/wayland/libdecor_frame.h"

#include <libdecor.h>
#include <wayland-client.h>

namespace blockedit::platform {

namespace {

// libdecor's complaints are about its plugins; the window works on, with or without a frame.
void ignoreError(libdecor* /*context*/, libdecor_error /*error*/, const char* /*message*/) {}

}  // namespace

// The object is handed to libdecor as the callbacks' data, so it must keep its address: it lives
// on the heap, and moving the unique_ptr does not move it. Where either libdecor call fails, the
// destructor releases what was made, and createWindow falls back to XdgToplevelFrame on the null.
std::unique_ptr<LibdecorFrame> LibdecorFrame::create(wl_display* display, wl_surface* surface,
                                                     const std::string& appId, const std::string& title,
                                                     PixelSize size, WindowFrameEvents events) {
    // Both end in members reserved for later versions, which stay null.
    static libdecor_interface contextInterface = [] {
        libdecor_interface interface{};
        interface.error = ignoreError;
        return interface;
    }();
    // libdecor calls through this table long after create returns, so it has to be static.
    static libdecor_frame_interface frameInterface = [] {
        libdecor_frame_interface interface{};
        interface.configure = configure;
        interface.close = close;
        interface.commit = commit;
        return interface;
    }();
    std::unique_ptr<LibdecorFrame> frame(new LibdecorFrame(surface, std::move(events), size));
    frame->context_ = libdecor_new(display, &contextInterface);
    if (frame->context_ == nullptr) return nullptr;
    frame->frame_ = libdecor_decorate(frame->context_, surface, &frameInterface, frame.get());
    if (frame->frame_ == nullptr) return nullptr;
    libdecor_frame_set_app_id(frame->frame_, appId.c_str());
    frame->setTitle(title);
    frame->setFixedSize(size);
    libdecor_frame_unset_capabilities(frame->frame_,
                                      static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
    // The first configure answers this and is read as the connection is dispatched, which is why
    // createWindow makes round trips until configured() holds.
    libdecor_frame_map(frame->frame_);
    return frame;
}

LibdecorFrame::LibdecorFrame(wl_surface* surface, WindowFrameEvents events, PixelSize size)
    : surface_(surface), events_(std::move(events)), size_(size) {}

LibdecorFrame::~LibdecorFrame() {
    // The frame goes before the context it was made from; either is null when create gave up
    // halfway.
    if (frame_ != nullptr) libdecor_frame_unref(frame_);
    if (context_ != nullptr) libdecor_unref(context_);
}

void LibdecorFrame::setTitle(const std::string& title) { libdecor_frame_set_title(frame_, title.c_str()); }

void LibdecorFrame::setFixedSize(PixelSize size) {
    size_ = size;
    libdecor_frame_set_min_content_size(frame_, size.width, size.height);
    libdecor_frame_set_max_content_size(frame_, size.width, size.height);
    // Before the first configure only size_ and the limits are set, and configure then commits
    // that size. Later there is no configuration to answer here, hence the null.
    if (configured_) {
        libdecor_state* state = libdecor_state_new(size.width, size.height);
        libdecor_frame_commit(frame_, state, nullptr);
        libdecor_state_free(state);
    }
}

void LibdecorFrame::configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    auto& self = *static_cast<LibdecorFrame*>(data);
    // The content keeps its size whatever the compositor suggests.
    libdecor_state* state = libdecor_state_new(self.size_.width, self.size_.height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
    // The first configure leaves the surface's commit to the configured event, which brings the
    // first pixels; later ones commit here so that the new state takes effect.
    if (self.configured_) {
        wl_surface_commit(self.surface_);
        return;
    }
    // Set before the event, because showRegion attaches no buffer while configured() is false.
    self.configured_ = true;
    self.events_.configured();
}

void LibdecorFrame::close(libdecor_frame* /*frame*/, void* data) {
    static_cast<LibdecorFrame*>(data)->events_.closeRequested();
}

// The decoration's subsurfaces may change without new content, and such changes can wait for a
// commit of their parent surface.
void LibdecorFrame::commit(libdecor_frame* /*frame*/, void* data) {
    wl_surface_commit(static_cast<LibdecorFrame*>(data)->surface_);
}

}  // namespace blockedit::platform
