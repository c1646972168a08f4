// SPDX-License-Identifier: MIT
// The SDL2 backend: the canvas shown through a window surface, input polled from SDL's events,
// dialogs and messages from GTK.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "canvas/pixel_rows.h"
#include "platform/backend_base.h"
#include "platform/posix/monotonic_clock.h"

union SDL_Event;
struct SDL_Surface;
struct SDL_Window;

namespace blockedit::platform {

class SdlPlatform final : public BackendBase {
public:
    SdlPlatform() : BackendBase(monotonicClock_) {}
    // Paces frames on `clock`, which must outlive this object.
    explicit SdlPlatform(Clock& clock) : BackendBase(clock) {}
    ~SdlPlatform() override;

    // Starts SDL's video subsystem. Returns an empty text on success, else why it failed.
    std::string initialise();
    // Why the last SDL call failed, for messages.
    static std::string lastError();

    void setWindowTitle(std::string_view title) override;
    FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                              std::string_view initialPath) override;
    void showMessage(std::string_view title, std::string_view text) override;
    ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override;
    ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

    // The window's pixels as last presented, for tests that read pixels back.
    SDL_Surface* windowSurfaceForTesting() const;

private:
    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    void prepareFrame() override;
    void showFrame() override;
    void afterOwnModalWindow() override;

    // The window's WM_CLASS: windowInstanceName and windowClassName.
    void setWindowClass();
    void setWindowIcon();
    void handleEvent(const SDL_Event& event);
    canvas::PixelRect wholeWindow() const;
    // Sends the window surface's outdated part to the display.
    void showWindowSurface();
    // Handles the window's events while a dialog keeps the frame loop waiting.
    void answerWindowEvents();
    unsigned long x11WindowId() const;  // 0 when the window is not an X11 one

    MonotonicClock monotonicClock_;
    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    canvas::PixelRect windowOutdated_;  // window pixels not yet sent to the display
    const std::function<void()> whileDialogOpen_ = [this] { answerWindowEvents(); };
    // The virtual-key code each held key was pressed as, so that its release matches even if
    // NumLock or the layout changed meanwhile.
    std::array<int, 512> keyCodeOfScancode_{};
};

}  // namespace blockedit::platform
