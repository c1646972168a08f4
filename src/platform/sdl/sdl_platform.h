// SPDX-License-Identifier: MIT
// The SDL2 backend: the canvas shown in an X11 window (or through SDL's window surface on any
// other), input polled from SDL's events, dialogs and messages from GTK.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "canvas/pixel_rows.h"
#include "platform/backend_base.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/posix/readable_watch.h"

struct _XDisplay;
union SDL_Event;
struct SDL_Surface;
struct SDL_Window;

namespace blockedit::platform {

class X11Frame;

class SdlPlatform final : public BackendBase {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    // Starts SDL's video subsystem. Returns an empty text on success, else why it failed.
    std::string initialise();
    // Why the last SDL call failed, for messages.
    static std::string lastError();

    void setWindowTitle(std::string_view title) override;

private:
    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    canvas::PixelRows windowPixels() override;
    void showRegion(const canvas::PixelRect& region) override;
    FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                             std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return messageWays_; }
    void afterOwnModalWindow() override;

    // The window's client size at desktopDpi_, with the frame given, in its work area.
    PixelSize scaledSize(PixelSize frame);
    // What the window manager's frame adds to the window's size; none while it is not shown.
    PixelSize windowFrame() const;
    void resizeWindow(PixelSize size, bool centre);
    // Hears of the scale that the desktop's settings write to the root window while it runs.
    void followDesktopScale();
    void desktopScaleMayHaveChanged();
    // The window's WM_CLASS: windowInstanceName and windowClassName.
    void setWindowClass();
    void setWindowIcon();
    void handleEvent(const SDL_Event& event);
    // Whether the display connection may hold events: without a system call, as every input
    // query asks.
    bool displayMayHaveEvents() const;
    // Handles the window's events while a dialog keeps the frame loop waiting.
    void answerWindowEvents();
    std::string showSdlMessage(const std::string& title, const std::string& text);

    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    _XDisplay* display_ = nullptr;       // the window's X11 connection, if it has one
    unsigned long xWindow_ = 0;          // 0 when the window is not an X11 one
    unsigned long resourceManager_ = 0;  // the root window property that holds Xft.dpi
    double desktopDpi_ = baseDpi;        // as the root window held it when last read
    std::unique_ptr<ReadableWatch> displayWatch_;
    // The frame's pixels on X11; without it, SDL's window surface holds them.
    std::unique_ptr<X11Frame> x11Frame_;
    // The frame's pixels when the window surface does not take the canvas's own, converted to
    // the window's format as they are shown.
    SDL_Surface* convertedFrame_ = nullptr;
    const std::function<void()> whileDialogOpen_ = [this] { answerWindowEvents(); };
    const std::array<MessageWay, 2> messageWays_;
    // The virtual-key code each held key was pressed as, so that its release matches even if
    // NumLock or the layout changed meanwhile.
    std::array<int, 512> keyCodeOfScancode_{};
};

}  // namespace blockedit::platform
