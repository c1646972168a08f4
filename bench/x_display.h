// SPDX-License-Identifier: MIT
// The X server as a benchmark sees it from outside the editor: events waited for with a deadline,
// top-level windows by name, drawing reported through the DAMAGE extension, pixels read off the
// screen and keys sent through XTEST. Times are CLOCK_MONOTONIC milliseconds.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blockedit::bench {

double monotonicMs();

struct ScreenRect {
    int x = 0;  // screen pixels
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ScreenPoint {
    int x = 0;  // screen pixels
    int y = 0;
};

class XDisplay {
public:
    // Connects to $DISPLAY; throws std::runtime_error when there is no server, or it lacks DAMAGE
    // or XTEST. From then on an X error (a window gone between two requests) is never fatal.
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Reports top-level windows created, mapped, unmapped and destroyed from now on.
    void watchTopLevelWindows();
    // Reports every rectangle drawn into `window` from now on, one DamageNotify each.
    void watchDrawing(Window window);
    // The next event, or nothing when none arrives before `deadlineMs`.
    std::optional<XEvent> nextEvent(double deadlineMs);
    // The window whose drawing request `event` reports the last rectangle of; 0 for any other event.
    Window drawingEndedIn(const XEvent& event) const;

    std::vector<Window> topLevelWindows() const;  // bottom-most first
    std::string nameOf(Window window) const;      // "" when it has none or is gone
    long processOf(Window window) const;          // its _NET_WM_PID; 0 when it has none or is gone
    bool isViewable(Window window) const;
    // The first viewable top-level window named `name`, topmost first.
    std::optional<Window> viewableTopLevel(std::string_view name) const;
    // The window's area on the screen; nothing when it is gone.
    std::optional<ScreenRect> screenRectOf(Window window) const;
    ScreenPoint pointer() const;
    // 0xRRGGBB of each pixel of the area on the screen (depth 24), row by row; empty when the
    // area cannot be read.
    std::vector<std::uint32_t> screenPixels(const ScreenRect& area) const;

    // Presses and releases the key, flushed to the server before returning.
    void tapKey(std::string_view keysymName);
    // Whether the keyboard focus is in `window` or one of its descendants.
    bool hasFocus(Window window) const;

private:
    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEventBase_ = 0;
};

}  // namespace blockedit::bench
