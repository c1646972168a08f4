// SPDX-License-Identifier: MIT
#include "platform/wayland/wayland_platform.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fractional-scale-v1.h"
#include "platform/gtk/file_dialog.h"
#include "platform/gtk/message_dialog.h"
#include "platform/posix/quit_signals.h"
#include "platform/wayland/libdecor_frame.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/wayland_keyboard.h"
#include "platform/wayland/xdg_toplevel_frame.h"
#include "viewporter.h"
#include "xdg-decoration-unstable-v1.h"
#include "xdg-foreign-unstable-v1.h"
#include "xdg-output-unstable-v1.h"
#include "xdg-shell.h"

namespace blockedit::platform {

namespace {

// The pointer's image at 100 %, in logical pixels, as desktops draw it.
constexpr int cursorSize = 24;
// A compositor configures a new window in answer to its first commit; a few round trips more
// leave room for one that takes its time, such as libdecor's plugin setting up its own.
constexpr int configureRoundTrips = 8;
// Where no output says how large it is: no fit to test the factor against.
constexpr PixelSize unboundedArea{1 << 20, 1 << 20};

template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

int editorButton(std::uint32_t button) {
    switch (button) {
        case BTN_LEFT: return leftButton;
        case BTN_RIGHT: return rightButton;
        case BTN_MIDDLE: return middleButton;
        default: return 0;  // side buttons and the rest
    }
}

// The listeners' unused events.
template <typename... Arguments>
void ignore(void* /*data*/, Arguments... /*arguments*/) {}

}  // namespace

WaylandPlatform::WaylandPlatform()
    : BackendBase(std::make_unique<MonotonicClock>()),
      messageWays_{[this](const std::string& title, const std::string& text) {
          return showGtkMessage(title, text, DialogParent::wayland(exportedHandle_),
                                whileDialogOpen_);
      }} {}

WaylandPlatform::~WaylandPlatform() {
    // Before the connection they use.
    connectionWatch_.reset();
    keyboard_.reset();
    if (pointer_ != nullptr) {
        if (pointerVersion_ >= WL_POINTER_RELEASE_SINCE_VERSION) {
            wl_pointer_release(pointer_);
        } else {
            wl_pointer_destroy(pointer_);
        }
    }
    if (cursorSurface_ != nullptr) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_ != nullptr) wl_cursor_theme_destroy(cursorTheme_);
    if (exported_ != nullptr) zxdg_exported_v1_destroy(exported_);
    frame_.reset();
    buffers_.reset();
    if (fractionalScale_ != nullptr) wp_fractional_scale_v1_destroy(fractionalScale_);
    if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    for (Output& output : outputs_) {
        if (output.xdgOutput != nullptr) zxdg_output_v1_destroy(output.xdgOutput);
        wl_output_destroy(output.output);
    }
    // The globals: disconnecting frees the connection, not the objects bound on it.
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (outputManager_ != nullptr) zxdg_output_manager_v1_destroy(outputManager_);
    if (exporter_ != nullptr) zxdg_exporter_v1_destroy(exporter_);
    if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
    if (fractionalScales_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractionalScales_);
    if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
    if (shell_ != nullptr) xdg_wm_base_destroy(shell_);
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) wl_display_disconnect(display_);
}

bool WaylandPlatform::connect() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') return false;
    // A name of the runtime folder, where there is none: the client library would say so itself.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name[0] != '/' && (runtime == nullptr || *runtime == '\0')) return false;
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) return false;
    registry_ = wl_display_get_registry(display_);
    static constexpr wl_registry_listener registryListener{.global = global, .global_remove = globalRemoved};
    wl_registry_add_listener(registry_, &registryListener, this);
    // The globals, then what the outputs and the seat say of themselves.
    if (wl_display_roundtrip(display_) < 0) return false;
    if (compositor_ == nullptr || shm_ == nullptr || shell_ == nullptr || viewporter_ == nullptr) return false;
    if (wl_display_roundtrip(display_) < 0) return false;
    catchQuitSignals();
    return true;
}

bool WaylandPlatform::connectionLost() const { return display_ != nullptr && wl_display_get_error(display_) != 0; }

void WaylandPlatform::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                             std::uint32_t version) {
    auto& self = *static_cast<WaylandPlatform*>(data);
    const std::string_view offered(interface);
    if (offered == wl_compositor_interface.name && version >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        self.compositor_ = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (offered == wl_shm_interface.name) {
        self.shm_ = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (offered == xdg_wm_base_interface.name) {
        // Up to 3: the toplevel's events of later versions are not listened to.
        self.shell_ = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 3);
        static constexpr xdg_wm_base_listener shellListener{
            .ping = [](void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }};
        xdg_wm_base_add_listener(self.shell_, &shellListener, &self);
    } else if (offered == wp_viewporter_interface.name) {
        self.viewporter_ = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (offered == wp_fractional_scale_manager_v1_interface.name) {
        self.fractionalScales_ = bind<wp_fractional_scale_manager_v1>(
            registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (offered == zxdg_decoration_manager_v1_interface.name) {
        self.decorations_ = bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface,
                                                             version, 1);
    } else if (offered == zxdg_exporter_v1_interface.name) {
        self.exporter_ = bind<zxdg_exporter_v1>(registry, name, zxdg_exporter_v1_interface, version, 1);
    } else if (offered == zxdg_output_manager_v1_interface.name) {
        self.outputManager_ = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3);
        for (Output& output : self.outputs_) self.describeOutput(output);
    } else if (offered == wl_output_interface.name) {
        self.addOutput(name, version);
    } else if (offered == wl_seat_interface.name && self.seat_ == nullptr) {
        // Up to 8, for the wheel's steps in 120ths.
        self.seat_ = bind<wl_seat>(registry, name, wl_seat_interface, version, 8);
        static constexpr wl_seat_listener seatListener{
            .capabilities = [](void* data, wl_seat* /*seat*/,
                               std::uint32_t capabilities) { static_cast<WaylandPlatform*>(data)->seatCapabilities(capabilities); },
            .name = ignore<wl_seat*, const char*>};
        wl_seat_add_listener(self.seat_, &seatListener, &self);
    }
}

void WaylandPlatform::globalRemoved(void* data, wl_registry* /*registry*/, std::uint32_t name) {
    auto& self = *static_cast<WaylandPlatform*>(data);
    for (auto output = self.outputs_.begin(); output != self.outputs_.end(); ++output) {
        if (output->name != name) continue;
        if (output->xdgOutput != nullptr) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
        self.outputs_.erase(output);
        if (self.surface_ != nullptr) self.followScale();
        return;
    }
}

void WaylandPlatform::addOutput(std::uint32_t name, std::uint32_t version) {
    Output& output = outputs_.emplace_back();
    output.owner = this;
    output.name = name;
    // Up to 2: geometry, mode, scale and done.
    output.output = bind<wl_output>(registry_, name, wl_output_interface, version, 2);
    static constexpr wl_output_listener outputListener{
        .geometry =
            [](void* data, wl_output* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*width*/,
               std::int32_t /*height*/, std::int32_t /*subpixel*/, const char* /*make*/, const char* /*model*/,
               std::int32_t transform) {
                static_cast<Output*>(data)->turned = (transform & WL_OUTPUT_TRANSFORM_90) != 0;
            },
        .mode =
            [](void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t width, std::int32_t height,
               std::int32_t /*refresh*/) {
                if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) static_cast<Output*>(data)->mode = {width, height};
            },
        .done = [](void* data, wl_output* /*output*/) { static_cast<Output*>(data)->owner->outputChanged(*static_cast<Output*>(data)); },
        .scale =
            [](void* data, wl_output* /*output*/, std::int32_t factor) {
                static_cast<Output*>(data)->description.wholeScale = factor;
            },
        .name = ignore<wl_output*, const char*>,
        .description = ignore<wl_output*, const char*>};
    wl_output_add_listener(output.output, &outputListener, &output);
    describeOutput(output);
}

void WaylandPlatform::describeOutput(Output& output) {
    if (outputManager_ == nullptr || output.xdgOutput != nullptr) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputManager_, output.output);
    static constexpr zxdg_output_v1_listener xdgOutputListener{
        .logical_position = ignore<zxdg_output_v1*, std::int32_t, std::int32_t>,
        .logical_size =
            [](void* data, zxdg_output_v1* /*output*/, std::int32_t width, std::int32_t height) {
                static_cast<Output*>(data)->description.logical = {width, height};
            },
        .done = [](void* data, zxdg_output_v1* /*output*/) { static_cast<Output*>(data)->owner->outputChanged(*static_cast<Output*>(data)); },
        .name = ignore<zxdg_output_v1*, const char*>,
        .description = ignore<zxdg_output_v1*, const char*>};
    zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
}

void WaylandPlatform::outputChanged(Output& output) {
    output.description.mode = output.turned ? PixelSize{output.mode.height, output.mode.width} : output.mode;
    if (surface_ != nullptr) followScale();
}

void WaylandPlatform::seatCapabilities(std::uint32_t capabilities) {
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasPointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        pointerVersion_ = wl_pointer_get_version(pointer_);
        static constexpr wl_pointer_listener pointerListener{
            // The seat's pointer reaches every surface of the process: libdecor's title bar too.
            .enter =
                [](void* data, wl_pointer* /*pointer*/, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                   wl_fixed_t y) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    self.pointerOnWindow_ = surface == self.surface_;
                    if (!self.pointerOnWindow_) return;
                    self.pointerEntered(serial);
                    self.pointerMoved(x, y);
                },
            // The pointer stays where it left.
            .leave = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                        wl_surface* /*surface*/) { static_cast<WaylandPlatform*>(data)->pointerOnWindow_ = false; },
            .motion =
                [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    if (self.pointerOnWindow_) self.pointerMoved(x, y);
                },
            .button =
                [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                   std::uint32_t button, std::uint32_t state) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    if (self.pointerOnWindow_) self.pointerButton(button, state);
                },
            .axis =
                [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t axis, wl_fixed_t value) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || !self.pointerOnWindow_) return;
                    self.wheel_.moved(wl_fixed_to_double(value));
                    // Before version 5 no frame gathers a pointer's events.
                    if (self.pointerVersion_ < WL_POINTER_FRAME_SINCE_VERSION) {
                        if (const int delta = self.wheel_.takeFrame()) self.input().wheelTurned(delta);
                    }
                },
            .frame =
                [](void* data, wl_pointer* /*pointer*/) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    if (const int delta = self.wheel_.takeFrame()) self.input().wheelTurned(delta);
                },
            .axis_source = ignore<wl_pointer*, std::uint32_t>,
            .axis_stop = ignore<wl_pointer*, std::uint32_t, std::uint32_t>,
            .axis_discrete =
                [](void* data, wl_pointer* /*pointer*/, std::uint32_t axis, std::int32_t steps) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL && self.pointerOnWindow_) self.wheel_.discreteSteps(steps);
                },
            .axis_value120 =
                [](void* data, wl_pointer* /*pointer*/, std::uint32_t axis, std::int32_t value) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL && self.pointerOnWindow_) self.wheel_.value120(value);
                }};
        wl_pointer_add_listener(pointer_, &pointerListener, this);
    } else if (!hasPointer && pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
    }
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasKeyboard && keyboard_ == nullptr) {
        keyboard_ = std::make_unique<WaylandKeyboard>(wl_seat_get_keyboard(seat_), input(), clock_,
                                                      [this](bool gained) { keyboardFocusChanged(gained); });
    } else if (!hasKeyboard && keyboard_ != nullptr) {
        keyboard_.reset();
        keyboardFocusChanged(false);
    }
}

void WaylandPlatform::pointerMoved(wl_fixed_t x, wl_fixed_t y) {
    // In the surface's logical pixels, and past its edges while a button is held (the compositor's
    // implicit grab): the buffer pixel under it, as the base maps a window pixel.
    pointerMovedInWindow(bufferCoordinate(wl_fixed_to_double(x), pixels_.width(), shown_.width),
                         bufferCoordinate(wl_fixed_to_double(y), pixels_.rows().height, shown_.height));
}

void WaylandPlatform::pointerEntered(std::uint32_t serial) {
    // The pointer's image, at the scale the window is shown at, from the desktop's cursor theme.
    const int imageScale = std::max(1, static_cast<int>(std::ceil(scale_)));
    if (cursorSurface_ == nullptr) cursorSurface_ = wl_compositor_create_surface(compositor_);
    if (cursorTheme_ == nullptr) cursorTheme_ = wl_cursor_theme_load(nullptr, cursorSize * imageScale, shm_);
    wl_cursor* cursor = cursorTheme_ == nullptr ? nullptr : wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (cursor == nullptr || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) return;
    wl_surface_set_buffer_scale(cursorSurface_, imageScale);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x) / imageScale,
                          static_cast<std::int32_t>(image->hotspot_y) / imageScale);
}

void WaylandPlatform::pointerButton(std::uint32_t button, std::uint32_t state) {
    const int editorButtonPressed = editorButton(button);
    if (editorButtonPressed == 0) return;
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        input().buttonPressed(editorButtonPressed);
    } else {
        input().buttonReleased(editorButtonPressed);
    }
}

void WaylandPlatform::keyboardFocusChanged(bool gained) {
    if (gained == focused_) return;
    focused_ = gained;
    // A Wayland window is not told that it is minimised.
    windowActivationChanged(gained, false);
}

void WaylandPlatform::surfaceEntered(wl_output* output, bool entered) {
    for (Output& known : outputs_) {
        if (known.output == output) known.hasSurface = entered;
    }
    followScale();
}

bool WaylandPlatform::createWindow(int /*width*/, int /*height*/) {
    surface_ = wl_compositor_create_surface(compositor_);
    static constexpr wl_surface_listener surfaceListener{
        .enter = [](void* data, wl_surface* /*surface*/,
                    wl_output* output) { static_cast<WaylandPlatform*>(data)->surfaceEntered(output, true); },
        .leave = [](void* data, wl_surface* /*surface*/,
                    wl_output* output) { static_cast<WaylandPlatform*>(data)->surfaceEntered(output, false); }};
    wl_surface_add_listener(surface_, &surfaceListener, this);
    viewport_ = wp_viewporter_get_viewport(viewporter_, surface_);
    if (fractionalScales_ != nullptr) {
        fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScales_, surface_);
        static constexpr wp_fractional_scale_v1_listener scaleListener{
            .preferred_scale =
                [](void* data, wp_fractional_scale_v1* /*scale*/, std::uint32_t scale120ths) {
                    auto& self = *static_cast<WaylandPlatform*>(data);
                    self.preferredScale_ = static_cast<int>(scale120ths);
                    self.followScale();
                }};
        wp_fractional_scale_v1_add_listener(fractionalScale_, &scaleListener, this);
    }
    // Before the surface is on an output, the outputs' largest scale: the right one wherever
    // there is only one.
    followScale();
    if (buffers_ == nullptr || !buffers_->valid()) return false;

    WindowFrameEvents events{.configured =
                                 [this] {
                                     exportWindow();
                                     showOutdatedRegion();
                                 },
                             .closeRequested = [this] { input().closeRequestArrived(); }};
    if (decorations_ == nullptr) frame_ = LibdecorFrame::create(display_, surface_, BLOCKEDIT_APP_ID, "blockedit", shown_, events);
    // Where libdecor cannot be had, the window goes without a frame.
    if (frame_ == nullptr) {
        frame_ = std::make_unique<XdgToplevelFrame>(surface_, shell_, decorations_, BLOCKEDIT_APP_ID, "blockedit", shown_,
                                                    events);
    }
    for (int i = 0; i < configureRoundTrips && !frame_->configured(); ++i) {
        if (wl_display_roundtrip(display_) < 0) return false;
    }
    connectionWatch_ = std::make_unique<ReadableWatch>(wl_display_get_fd(display_));
    return frame_->configured();
}

void WaylandPlatform::exportWindow() {
    // Only a toplevel can be exported, and libdecor gives the surface its role on its own time:
    // by the first configure it has.
    if (exporter_ == nullptr || exported_ != nullptr) return;
    exported_ = zxdg_exporter_v1_export(exporter_, surface_);
    static constexpr zxdg_exported_v1_listener exportedListener{
        .handle = [](void* data, zxdg_exported_v1* /*exported*/,
                     const char* handle) { static_cast<WaylandPlatform*>(data)->exportedHandle_ = handle; }};
    zxdg_exported_v1_add_listener(exported_, &exportedListener, this);
}

void WaylandPlatform::followScale() {
    std::vector<OutputDescription> on;
    for (const Output& output : outputs_) {
        if (output.hasSurface) on.push_back(output.description);
    }
    if (on.empty()) {
        for (const Output& output : outputs_) on.push_back(output.description);
    }
    const OutputDescription* largest = nullptr;
    const double scale = windowScale(preferredScale_, on, &largest);
    if (scale == scale_ && buffers_ != nullptr) return;
    scale_ = scale;
    const PixelSize area = largest != nullptr && largest->mode.width > 0 ? largest->mode : unboundedArea;
    const PixelSize size = scaleWindow(baseDpi * scale, {}, area);
    const PixelSize shown = shownSize(size, scale);
    if (shown != shown_) {
        shown_ = shown;
        wp_viewport_set_destination(viewport_, shown.width, shown.height);
        if (frame_ != nullptr) frame_->setFixedSize(shown);
    }
    if (buffers_ != nullptr && pixels_.width() == size.width) {
        // Shown at another size on the screen: the compositor takes the viewport with a commit.
        if (frame_ != nullptr && frame_->configured()) wl_surface_commit(surface_);
        return;
    }
    pixels_.resize(size);
    buffers_ = std::make_unique<ShmBuffers>(shm_, size);
    unshown_ = {};
    if (frame_ != nullptr) windowPixelsReplaced();
}

void WaylandPlatform::showRegion(const canvas::PixelRect& region) {
    unshown_ = unite(unshown_, region);
    if (frame_ == nullptr || !frame_->configured() || unshown_.empty()) return;
    wl_buffer* buffer = buffers_->fill(pixels_, unshown_);
    // Both buffers still held: the compositor releases one soon, and the next frame shows it all.
    if (buffer == nullptr) return;
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage_buffer(surface_, unshown_.x, unshown_.y, unshown_.width, unshown_.height);
    wl_surface_commit(surface_);
    unshown_ = {};
    wl_display_flush(display_);
}

void WaylandPlatform::setWindowTitle(std::string_view title) {
    if (frame_ == nullptr) return;
    frame_->setTitle(std::string(title));
    wl_display_flush(display_);
}

void WaylandPlatform::readEvents() {
    // Whoever prepares to read takes first what is queued; reading never waits.
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    wl_display_read_events(display_);
}

void WaylandPlatform::handlePendingEvents() {
    if (takeQuitSignal()) input().closeRequestArrived();
    if (display_ == nullptr) return;
    // Reading the connection is a system call: only once its watch saw data. A round trip or a
    // library reading meanwhile leaves events queued with nothing on the socket: they are
    // dispatched in any case, which costs no system call when there are none.
    if (connectionWatch_ == nullptr || connectionWatch_->readable()) {
        readEvents();
        if (connectionWatch_ != nullptr) connectionWatch_->watchAgain();
    }
    wl_display_dispatch_pending(display_);
    if (keyboard_ != nullptr) keyboard_->repeatDueKeys();
    // A buffer released since the last frame shows what waited for it.
    if (!unshown_.empty()) showRegion({});
    if (connectionLost()) input().closeRequestArrived();
}

void WaylandPlatform::answerWindowEvents() {
    handlePendingEvents();
    showOutdatedRegion();
}

void WaylandPlatform::afterOwnModalWindow() {
    // The compositor gives the keyboard back as the dialog goes.
    handleEventsUntilFocused([this] { return focused_; });
}

FileChoice WaylandPlatform::runFileDialog(std::string_view title, std::string_view /*extensions*/, bool save,
                                          std::string_view /*initialPath*/) {
    // The editor passes no filter and no starting folder: every file is listed, and the
    // chooser starts where the system wants.
    return showFileChooser(title, save ? FileChooserMode::save : FileChooserMode::open,
                           DialogParent::wayland(exportedHandle_),
                           whileDialogOpen_);
}

}  // namespace blockedit::platform
