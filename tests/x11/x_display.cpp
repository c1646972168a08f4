// SPDX-License-Identifier: MIT
#include "x11/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "support/window_names.h"

namespace blockedit::x11 {

namespace {

// Windows come and go between the calls that list them and the calls that read them: a request
// about one that is gone fails with BadWindow, which the caller sees in the request's result.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Children come in stacking order, the bottom one first. A window that is gone and one without
// children both give an empty list.
std::vector<Window> childrenOf(Display* display, Window window) {
    Window unusedRoot = 0, unusedParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &unusedRoot, &unusedParent, &children, &count) != 0 && children != nullptr)
        list.assign(children, children + count);
    // Xlib allocated the array, so it is freed here once its contents are copied.
    if (children != nullptr) XFree(children);
    return list;
}

// Returns 0 both for a window that is gone and for the root, which has no parent; callers that
// climb the tree stop there.
Window parentOf(Display* display, Window window) {
    Window unusedRoot = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &unusedRoot, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    return parent;
}

bool hasProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Asks for zero bytes of the value: the server still reports the type, which stays None when
    // the window lacks the property.
    const bool found = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                          &count, &remaining, &data) == Success &&
                       type != None;
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace

// Milliseconds on a clock that setting the system time does not move, so differences and deadlines
// hold: 12 s and 345,600,000 ns give 12345.6.
double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

XDisplay::XDisplay() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error(std::string("cannot open display ") + XDisplayName(nullptr));
    root_ = DefaultRootWindow(display_);
    // Xlib's default handler ends the process on a protocol error. The replacement holds for the
    // whole process, not just this connection.
    XSetErrorHandler(ignoreError);
    int errorBase = 0, major = 0, minor = 0;
    // Also stores the number at which the server's DAMAGE events start, which drawingEndedIn needs
    // to recognise them.
    if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase))
        throw std::runtime_error("the X server has no DAMAGE extension");
    if (!XTestQueryExtension(display_, &errorBase, &errorBase, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

// Closing the connection also frees the damage objects made by watchDrawing, whose ids are not
// kept.
XDisplay::~XDisplay() { XCloseDisplay(display_); }

void XDisplay::watchTopLevelWindows() {
    // Replaces whatever events this connection had selected on the root before. Creation, mapping,
    // unmapping and destruction of the root's children are then reported.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // Sends the request now; otherwise it could sit in Xlib's buffer while the caller starts what
    // it wants to observe.
    XFlush(display_);
}

void XDisplay::watchDrawing(Window window) {
    // Raw reports come for each drawing without the damage having to be subtracted in between. A
    // second call for the same window makes a second object, and so doubles its events.
    XDamageCreate(display_, window, XDamageReportRawRectangles);
    XFlush(display_);
}

std::optional<XEvent> XDisplay::nextEvent(double deadlineMs) {
    for (;;) {
        // Checked before the poll because Xlib may already have read events into its own queue,
        // where the socket no longer shows them. An event waiting there is returned even after the
        // deadline.
        if (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            return event;
        }
        const double remaining = deadlineMs - monotonicMs();
        if (remaining <= 0) return std::nullopt;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Rounded up, so that 0.3 ms left waits 1 ms instead of spinning with a timeout of 0. The
        // result is not needed: after data, a timeout or a signal, the loop looks at the queue and
        // the clock again.
        poll(&connection, 1, static_cast<int>(std::ceil(remaining)));
    }
}

Window XDisplay::drawingEndedIn(const XEvent& event) const {
    // An extension's event numbers are assigned by the server, hence the base learned in the
    // constructor.
    if (event.type != damageEventBase_ + XDamageNotify) return 0;
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // One drawing can be reported as several rectangles; `more` is set on each but the last, so
    // only the last one names the window.
    return damage.more ? 0 : damage.drawable;
}

std::vector<Window> XDisplay::topLevelWindows() const { return childrenOf(display_, root_); }

Window XDisplay::clientOf(Window topLevel) const {
    // A window manager marks the windows it manages with WM_STATE and reparents them into frames.
    const Atom wmState = XInternAtom(display_, "WM_STATE", True);
    // The atom is looked up without creating it. If nobody has made it, no window can carry the
    // mark, and there is nothing to search for.
    if (wmState == None) return topLevel;
    std::vector<Window> breadthFirst{topLevel};
    // The vector serves as the queue: children are appended while the index moves on. An index
    // stays valid when the vector grows, where an iterator would not.
    for (std::size_t next = 0; next < breadthFirst.size(); ++next) {
        const Window window = breadthFirst[next];
        if (hasProperty(display_, window, wmState)) return window;
        const std::vector<Window> children = childrenOf(display_, window);
        breadthFirst.insert(breadthFirst.end(), children.begin(), children.end());
    }
    // No marked window at or below it: the window is its own client, as without a window manager.
    return topLevel;
}

std::vector<Window> XDisplay::viewableProgramWindows() const {
    const std::vector<Window> topLevels = topLevelWindows();
    std::vector<Window> windows;
    // Walks the stacking order backwards, so the topmost window comes first in the result.
    for (auto topLevel = topLevels.rbegin(); topLevel != topLevels.rend(); ++topLevel) {
        XWindowAttributes attributes;
        // Leaves out windows that vanished since the listing, hidden ones, and those that bypass
        // the window manager, such as menus and tooltips.
        if (XGetWindowAttributes(display_, *topLevel, &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.override_redirect != False) {
            continue;
        }
        const Window client = clientOf(*topLevel);
        // The frame being viewable does not settle it for the client inside, which may be unmapped
        // or already gone.
        if (isViewable(client)) windows.push_back(client);
    }
    return windows;
}

std::optional<Window> XDisplay::viewableWindowNamed(std::string_view name) const {
    // Several windows may match; the order of the list makes the topmost one win.
    for (const Window window : viewableProgramWindows()) {
        if (test_support::titleNamesProgram(nameOf(window), name)) return window;
    }
    return std::nullopt;
}

std::string XDisplay::nameOf(Window window) const {
    // _NET_WM_NAME in UTF-8 where it is set; else WM_NAME's bytes, of any type (XFetchName returns
    // only a STRING one).
    for (const Atom property : {XInternAtom(display_, "_NET_WM_NAME", False), XA_WM_NAME}) {
        XTextProperty text{};
        if (XGetTextProperty(display_, window, &text, property) == 0) continue;
        std::string name;
        if (text.format == 8 && text.value != nullptr)
            name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        if (text.value != nullptr) XFree(text.value);
        // An empty name counts as unset, so an empty _NET_WM_NAME still falls through to WM_NAME.
        if (!name.empty()) return name;
    }
    return {};
}

// The process id is what the client itself put on the window; 0 means that it set none, or set it
// in another form.
long XDisplay::processOf(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);  // format 32 comes as longs
    if (data != nullptr) XFree(data);
    return pid;
}

bool XDisplay::isViewable(Window window) const {
    XWindowAttributes attributes;
    // Viewable means that the window and all its ancestors are mapped; other windows may still
    // cover it. A window that is gone gives false.
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

Window XDisplay::transientFor(Window window) const {
    Window parent = None;
    return XGetTransientForHint(display_, window, &parent) != 0 ? parent : 0;
}

std::optional<ScreenRect> XDisplay::screenRectOf(Window window) const {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame, so the window's own corner is translated to root coordinates instead.
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        !XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenRect{x, y, attributes.width, attributes.height};
}

Window XDisplay::focusedProgramWindow() const {
    Window window = None;
    int unusedRevert = 0;
    XGetInputFocus(display_, &window, &unusedRevert);
    // The focus may lie on a window deep inside a program's own, so this climbs until the parent
    // is the root and then looks for the client below that top-level window. No focus, or focus
    // that follows the pointer, gives 0.
    while (window != None && window != PointerRoot && window != root_) {
        const Window parent = parentOf(display_, window);
        if (parent == 0) return 0;
        if (parent == root_) return clientOf(window);
        window = parent;
    }
    return 0;
}

bool XDisplay::hasFocus(Window window) const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    while (focus != 0 && focus != PointerRoot && focus != root_) {
        // Focus on a descendant counts as well, since a program may give the keyboard to a child
        // of its window.
        if (focus == window) return true;
        focus = parentOf(display_, focus);
    }
    return false;
}

// Gives 0 unless the property holds exactly one window id, so a missing property, one of another
// type and a vanished window look alike.
Window XDisplay::windowProperty(Window window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        value = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return value;
}

std::optional<std::string> XDisplay::windowManagerName() const {
    // A window manager that follows the EWMH names a window of its own on the root, which names
    // itself back; it sets both once it has taken over the root's window management.
    const Window check = windowProperty(root_, "_NET_SUPPORTING_WM_CHECK");
    // The root's property can outlive the window manager that set it. Requiring the named window
    // to point to itself rules out an id that is gone or now belongs to something else.
    if (check == 0 || windowProperty(check, "_NET_SUPPORTING_WM_CHECK") != check) return std::nullopt;
    return nameOf(check);
}

std::vector<std::uint32_t> XDisplay::screenPixels(const ScreenRect& area) const {
    // Reads the root window, so the result is what the screen shows there, including any window
    // that covers the one of interest. An area reaching off the screen makes the request fail,
    // which gives an empty result.
    XImage* image = XGetImage(display_, root_, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        // Row by row from the top left, so the point (x, y) is at y * width + x. The mask drops
        // bits above the low 24, which would upset comparisons with black.
        for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    return pixels;
}

ScreenPoint XDisplay::pointer() const {
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned buttons = 0;
    XQueryPointer(display_, root_, &root, &child, &x, &y, &windowX, &windowY, &buttons);
    return {x, y};
}

// Returns 0, which is no valid keycode, both for an unknown name and for a keysym that no key has.
KeyCode XDisplay::keycodeOf(std::string_view keysymName) const {
    const KeySym keysym = XStringToKeysym(std::string(keysymName).c_str());
    return keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
}

// Sends one half of a key press; the caller must send the release too, or the key stays down on
// the server.
void XDisplay::sendKey(KeyCode keycode, bool down) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    // Waits until the server has processed the request, so that what the caller does next comes
    // after the key.
    XSync(display_, False);
}

void XDisplay::sendChord(const std::vector<KeyCode>& keycodes) {
    for (const KeyCode keycode : keycodes) XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
    // Released in reverse order, so a modifier given first is held throughout: Control and S go
    // down in that order, then S comes up before Control.
    for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode)
        XTestFakeKeyEvent(display_, *keycode, False, CurrentTime);
    XSync(display_, False);
}

void XDisplay::tapKey(std::string_view keysymName) {
    const KeyCode keycode = keycodeOf(keysymName);
    if (keycode == 0) throw std::runtime_error("no key for keysym " + std::string(keysymName));
    sendChord({keycode});
}

namespace {

// The code points of UTF-8 text; throws on a malformed sequence.
std::vector<char32_t> codePointsOf(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte's top bits give the sequence's length: 0xC3 >> 5 is 6, so two bytes. A
        // lead that fits no pattern, such as a stray continuation byte, gives 0.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        // The second test stops a sequence cut short at the end of the text from being read past
        // it.
        if (length == 0 || at + static_cast<std::size_t>(length) > utf8.size())
            throw std::runtime_error("the text to type is not UTF-8");
        // Keeps the lead byte's payload bits, to which each further byte adds six: 0xC3 0xA9 gives
        // 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 233, which is U+00E9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int next = 1; next < length; ++next) point = point << 6 | (static_cast<unsigned char>(utf8[at + next]) & 0x3F);
        points.push_back(point);
        at += static_cast<std::size_t>(length);
    }
    return points;
}

}  // namespace

void XDisplay::typeText(std::string_view utf8) {
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const char32_t point : codePointsOf(utf8)) {
        // Latin-1 keysyms are their code points; the others are the code point with 0x1000000.
        const KeySym keysym = point < 0x100 ? point : 0x1000000 | point;
        const KeyCode keycode = XKeysymToKeycode(display_, keysym);
        // Characters are looked up as they are typed, so those before the missing one have already
        // been sent when this throws. Malformed text found by codePointsOf throws before any key
        // is sent.
        if (keycode == 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
            throw std::runtime_error(std::string("no key types ") + name);
        }
        // A key whose plain level gives another keysym is taken to need Shift: "a" is on its key's
        // plain level, while "A" is found on the same key and typed with Shift held.
        const bool shifted = XkbKeycodeToKeysym(display_, keycode, 0, 0) != keysym;
        if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    }
    XSync(display_, False);
}

// Buttons are the X server's numbers, in which 1 is the left button and 4 and 5 are by convention
// the wheel's two directions.
void XDisplay::tapButton(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void XDisplay::rebindKey(KeyCode keycode, KeySym keysym) {
    // Changes the server's mapping for every client, and the change outlasts this connection; a
    // caller that wants the old key back must bind it again.
    XChangeKeyboardMapping(display_, keycode, 1, &keysym, 1);
    XSync(display_, False);
}

// Asks as a window manager would when the user closes a window. The program decides what to do, so
// returning says nothing about the window having gone.
void XDisplay::requestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, whatever events
    // it selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

bool XDisplay::ping(Window window, double deadlineMs) {
    // The answer goes to the root window for whoever listens to its substructure.
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root_, &attributes);
    // Adds to the events already selected, since XSelectInput replaces the whole mask and would
    // otherwise cut off earlier watches on the root.
    XSelectInput(display_, root_, attributes.your_event_mask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(display_, "_NET_WM_PING", False);
    // A time stamp of the ping's own, which the answer must carry back.
    const long stamp = static_cast<long>(monotonicMs()) & 0x7FFFFFFF;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(pingAtom);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
    // Events that are not the answer are taken off the queue and dropped, so a caller should not
    // count on seeing them afterwards.
    while (const std::optional<XEvent> next = nextEvent(deadlineMs)) {
        const XClientMessageEvent& answer = next->xclient;
        // The program returns the message with its window field changed to the root, so the pinged
        // window is recognised by the third data value, and the stamp tells this answer from a
        // late one to an earlier ping.
        if (next->type == ClientMessage && answer.window == root_ && answer.message_type == protocols &&
            static_cast<Atom>(answer.data.l[0]) == pingAtom && answer.data.l[1] == stamp &&
            static_cast<Window>(answer.data.l[2]) == window) {
            return true;
        }
    }
    // The deadline passed without an answer, as with a program that is hung or one that does not
    // take part in the ping protocol.
    return false;
}

}  // namespace blockedit::x11
