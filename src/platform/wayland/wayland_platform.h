// SPDX-License-Identifier: MIT
// The Wayland backend, on libwayland-client: the canvas shown in an xdg_toplevel surface of its own
// through wl_shm buffers and a viewport at the desktop's exact scale, keys through xkbcommon,
// dialogs and messages from GTK, parented to the window through xdg-foreign.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend_base.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/posix/readable_watch.h"
#include "platform/wayland/desktop_scale.h"
#include "platform/wayland/pointer_axis.h"
#include "platform/window_pixels.h"

struct wl_compositor;
struct wl_cursor_theme;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_exported_v1;
struct zxdg_exporter_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace blockedit::platform {

class ShmBuffers;
class WaylandKeyboard;
class WindowFrame;

class WaylandPlatform final : public BackendBase {
public:
    WaylandPlatform();
    ~WaylandPlatform() override;

    // Connects to the compositor that WAYLAND_DISPLAY names. False, with nothing said, when it is
    // not set, no compositor answers there, or the compositor lacks what the window needs
    // (wl_compositor 4, wl_shm, xdg_wm_base, wp_viewporter).
    bool connect();
    // Whether the connection to the compositor broke (it ended, or it found a fault).
    bool connectionLost() const;

    void setWindowTitle(std::string_view title) override;

private:
    struct Output {
        WaylandPlatform* owner = nullptr;
        std::uint32_t name = 0;  // the registry's
        wl_output* output = nullptr;
        zxdg_output_v1* xdgOutput = nullptr;
        PixelSize mode;          // as the output sends it, before it is turned
        bool turned = false;     // a quarter turn either way
        OutputDescription description;
        bool hasSurface = false;  // the window's surface is on it
    };

    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    canvas::PixelRows windowPixels() override { return pixels_.rows(); }
    void showRegion(const canvas::PixelRect& region) override;
    FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                             std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return messageWays_; }
    void afterOwnModalWindow() override;

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemoved(void* data, wl_registry* registry, std::uint32_t name);
    void addOutput(std::uint32_t name, std::uint32_t version);
    void describeOutput(Output& output);
    // The output sent all of a change.
    void outputChanged(Output& output);
    void seatCapabilities(std::uint32_t capabilities);
    void pointerMoved(std::int32_t x, std::int32_t y);
    void pointerEntered(std::uint32_t serial);
    void pointerButton(std::uint32_t button, std::uint32_t state);
    void keyboardFocusChanged(bool gained);
    void surfaceEntered(wl_output* output, bool entered);
    // Exports the window through xdg-foreign, for the dialogs to name as their parent.
    void exportWindow();
    // Takes the scale of the outputs the window is on, or the compositor's preferred one: a new
    // factor gives the window new buffers at once, a new scale a new size on the screen.
    void followScale();
    // Reads what the compositor sent, when it sent something.
    void readEvents();
    // Handles the window's events while a dialog keeps the frame loop waiting.
    void answerWindowEvents();

    MonotonicClock clock_;  // for the key repeat
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* shell_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    zxdg_exporter_v1* exporter_ = nullptr;
    zxdg_output_manager_v1* outputManager_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::list<Output> outputs_;  // a list: listeners keep pointers to its elements

    wl_surface* surface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    std::optional<int> preferredScale_;  // in 120ths, as the compositor prefers it
    std::unique_ptr<WindowFrame> frame_;
    zxdg_exported_v1* exported_ = nullptr;
    std::string exportedHandle_;  // for the dialogs' parent, once the compositor gave it
    double scale_ = 0;            // the desktop's, as the window shows at now
    PixelSize shown_;             // the window's size in logical pixels
    WindowPixels pixels_;
    std::unique_ptr<ShmBuffers> buffers_;
    canvas::PixelRect unshown_;  // shown while no buffer was free or the window not yet configured

    wl_pointer* pointer_ = nullptr;
    std::uint32_t pointerVersion_ = 0;
    bool pointerOnWindow_ = false;  // on the window's surface, not on libdecor's frame
    PointerAxis wheel_;
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    std::unique_ptr<WaylandKeyboard> keyboard_;
    bool focused_ = false;

    std::unique_ptr<ReadableWatch> connectionWatch_;
    const std::function<void()> whileDialogOpen_ = [this] { answerWindowEvents(); };
    const std::array<MessageWay, 1> messageWays_;
};

}  // namespace blockedit::platform
