// SPDX-License-Identifier: MIT
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "support/window_names.h"

namespace blockedit::bench {

namespace {

// Windows come and go while they are being measured: a request about one that is gone fails
// with BadWindow, which the caller sees in the request's result.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The clock's zero is arbitrary, so only differences and deadlines built from this function mean
// anything. Seconds and nanoseconds both become milliseconds with the fraction kept: 12 s and
// 345,678,000 ns give 12345.678.
double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

XDisplay::XDisplay() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error(std::string("cannot open display ") + XDisplayName(nullptr));
    root_ = DefaultRootWindow(display_);
    // Xlib keeps one error handler for the whole process, not one per connection, and its default
    // handler ends the program on a BadWindow.
    XSetErrorHandler(ignoreError);
    int errorBase = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase))
        throw std::runtime_error("the X server has no DAMAGE extension");
    // Only the presence of the extension matters here; the bases and the version are outputs that
    // nothing reads.
    if (!XTestQueryExtension(display_, &errorBase, &errorBase, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

XDisplay::~XDisplay() { XCloseDisplay(display_); }

void XDisplay::watchTopLevelWindows() {
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XFlush(display_);
}

// The damage object's id is not kept, so no method here can stop the reports. At the raw
// rectangles level the server goes on reporting without an XDamageSubtract after each event.
void XDisplay::watchDrawing(Window window) {
    XDamageCreate(display_, window, XDamageReportRawRectangles);
    XFlush(display_);
}

std::optional<XEvent> XDisplay::nextEvent(double deadlineMs) {
    for (;;) {
        // The queue is checked before the deadline, so an event that has already arrived is
        // returned even when the deadline has passed. It must also come before the poll: events
        // Xlib has already read no longer make the socket readable.
        if (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            return event;
        }
        const double remaining = deadlineMs - monotonicMs();
        if (remaining <= 0) return std::nullopt;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Rounded up, because 0.3 ms cut to 0 would make the loop spin until the deadline; the
        // wait may thus overrun it by up to a millisecond. The result can be ignored, since the
        // next turn checks both the queue and the clock again.
        poll(&connection, 1, static_cast<int>(std::ceil(remaining)));
    }
}

Window XDisplay::drawingEndedIn(const XEvent& event) const {
    // Extension event codes are assigned by the server, hence the base found in the constructor.
    // The cast below is valid only after this check.
    if (event.type != damageEventBase_ + XDamageNotify) return 0;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // A request reported as three rectangles has `more` set on the first two, so the calls give 0,
    // 0 and then the window.
    return damage.more ? 0 : damage.drawable;
}

std::vector<Window> XDisplay::topLevelWindows() const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, root_, &root, &parent, &children, &count) == 0) return {};
    std::vector<Window> windows(children, children + count);
    if (children != nullptr) XFree(children);
    return windows;
}

std::string XDisplay::nameOf(Window window) const {
    // _NET_WM_NAME in UTF-8 where it is set; else WM_NAME's bytes, of any type (XFetchName returns
    // only a STRING one, and the editor stores UTF8_STRING).
    for (const Atom property : {XInternAtom(display_, "_NET_WM_NAME", False), XA_WM_NAME}) {
        XTextProperty text{};
        if (XGetTextProperty(display_, window, &text, property) == 0) continue;
        std::string name;
        // With format 8 `nitems` counts bytes; with 16 or 32 it would count larger items. An empty
        // or unusable _NET_WM_NAME falls through to WM_NAME.
        if (text.format == 8 && text.value != nullptr)
            name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        if (text.value != nullptr) XFree(text.value);
        if (!name.empty()) return name;
    }
    return {};
}

long XDisplay::processOf(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    // Success alone proves little: a missing property, or one of another type, also returns it,
    // with no items. Type, format and count are therefore checked before `data` is read.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);  // format 32 comes as longs
    if (data != nullptr) XFree(data);
    return pid;
}

bool XDisplay::isViewable(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

std::optional<Window> XDisplay::viewableTopLevel(std::string_view name) const {
    const std::vector<Window> windows = topLevelWindows();
    // The list runs bottom-most first, so it is walked backwards. A window that vanishes during
    // the walk fails isViewable and is passed over.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (test_support::titleNamesProgram(nameOf(*window), name) && isViewable(*window)) return *window;
    }
    return std::nullopt;
}

std::optional<ScreenRect> XDisplay::screenRectOf(Window window) const {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame, so the window's corner is translated to root coordinates instead.
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        !XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenRect{x, y, attributes.width, attributes.height};
}

ScreenPoint XDisplay::pointer() const {
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned buttons = 0;
    XQueryPointer(display_, root_, &root, &child, &x, &y, &windowX, &windowY, &buttons);
    return {x, y};
}

std::vector<std::uint32_t> XDisplay::screenPixels(const ScreenRect& area) const {
    // Reading from the root gives what is visible, including other windows lying over the area. An
    // area reaching off the screen fails as a whole.
    XImage* image = XGetImage(display_, root_, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    return pixels;
}

void XDisplay::tapKey(std::string_view keysymName) {
    const KeySym keysym = XStringToKeysym(std::string(keysymName).c_str());
    // Modifiers are not pressed, so "A" and "a" tap the same key.
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (keycode == 0) throw std::runtime_error("no key for keysym " + std::string(keysymName));
    XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    XFlush(display_);
}

bool XDisplay::hasFocus(Window window) const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // Climbs from the focused window through its parents. None and PointerRoot are special values
    // rather than windows, and the climb stops at the root, so asking about the root itself gives
    // false.
    while (focus != 0 && focus != PointerRoot && focus != root_) {
        if (focus == window) return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, focus, &root, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        focus = parent;
    }
    return false;
}

}  // namespace blockedit::bench
