// SPDX-License-Identifier: MIT
// The X server as the window tests and the benchmarks see it from outside the editor: the
// programs' windows by name (inside a window manager's frames too), their pixels on the screen,
// input sent through XTEST, and events waited for with a deadline, drawing reported through the
// DAMAGE extension. Times are CLOCK_MONOTONIC milliseconds.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blockedit::x11 {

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
    // or XTEST. From then on an X error (a window gone between two requests) is never fatal: the
    // request's result says so.
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Events: top-level windows created, mapped, unmapped and destroyed from now on; every
    // rectangle drawn into `window` from now on, one DamageNotify each.
    void watchTopLevelWindows();
    void watchDrawing(Window window);
    // The next event, or nothing when none arrives before `deadlineMs`.
    std::optional<XEvent> nextEvent(double deadlineMs);
    // The window whose drawing request `event` reports the last rectangle of; 0 for any other event.
    Window drawingEndedIn(const XEvent& event) const;

    // Windows. A program's window is the child of the root, or under a window manager the window
    // inside its frame; popups (override-redirect windows) never count.
    std::vector<Window> topLevelWindows() const;         // the root's children, bottom-most first
    std::vector<Window> viewableProgramWindows() const;  // topmost first
    // The topmost viewable program window whose name is `name` or a title the editor would give a
    // program of that name ("[*][FILE — ]NAME").
    std::optional<Window> viewableWindowNamed(std::string_view name) const;
    std::string nameOf(Window window) const;  // UTF-8; "" when it has none or is gone
    long processOf(Window window) const;      // its _NET_WM_PID; 0 when it has none or is gone
    bool isViewable(Window window) const;
    Window transientFor(Window window) const;                     // 0 when it is no dialog
    std::optional<ScreenRect> screenRectOf(Window window) const;  // its area; nothing when gone
    // The program window holding the keyboard focus; 0 when the root or nobody has it.
    Window focusedProgramWindow() const;
    // Whether the keyboard focus is in `window` or one of its descendants.
    bool hasFocus(Window window) const;
    // What the window manager calls itself once it manages the screen; nothing before.
    std::optional<std::string> windowManagerName() const;

    // The screen: 0xRRGGBB of each pixel of the area (depth 24), row by row; empty when it cannot
    // be read.
    std::vector<std::uint32_t> screenPixels(const ScreenRect& area) const;
    ScreenPoint pointer() const;

    // Input through XTEST: each call hands its events to the server together, back to back.
    KeyCode keycodeOf(std::string_view keysymName) const;  // 0 when no key types it
    void sendKey(KeyCode keycode, bool down);
    // Presses the keys in order and releases them in reverse.
    void sendChord(const std::vector<KeyCode>& keycodes);
    void tapKey(std::string_view keysymName);  // throws when no key types it
    // Types UTF-8 text, each character a tap of the key that types it (with Shift held where its
    // keysym is the key's second), all sent at once: a release never comes late enough for the
    // server's auto-repeat. Throws when a character is on no key.
    void typeText(std::string_view utf8);
    void tapButton(unsigned button);
    // The key `keycode` types `keysym` from now on, for every program.
    void rebindKey(KeyCode keycode, KeySym keysym);
    // The WM_DELETE_WINDOW request a window manager sends for the close box.
    void requestClose(Window window);
    // Sends `window` the _NET_WM_PING a window manager sends to see whether its program answers,
    // and waits until the answer comes back on the root window; false when none comes in time.
    bool ping(Window window, double deadlineMs);

private:
    Window clientOf(Window topLevel) const;
    Window windowProperty(Window window, const char* property) const;

    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEventBase_ = 0;
};

}  // namespace blockedit::x11
