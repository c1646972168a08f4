// SPDX-License-Identifier: MIT
// x_probe: what the window tests need from the X server that xdotool does not give reliably.
//
//   x_probe wait-window NAME TIMEOUT_MS   waits until a top-level window named NAME is viewable
//                                          (polls every 10 ms); prints "X Y WIDTH HEIGHT" (screen pixels)
//   x_probe wait-transients NAME COUNT TIMEOUT_MS
//                                          waits until exactly COUNT viewable top-level windows are
//                                          transient for NAME (its dialogs); prints their names
//   x_probe wait-focus NAME TIMEOUT_MS    waits until the keyboard focus is in NAME
//   x_probe pixels NAME X,Y [X,Y ...]      prints the RRGGBB on screen at each point of NAME's
//                                          client area, one per line, from one XGetImage
//   x_probe save-image NAME FILE [X,Y,W,H] writes what the screen shows in NAME's client area, or
//                                          in that part of it, to FILE as a binary PPM
//   x_probe close NAME                     sends NAME the WM_DELETE_WINDOW request a window manager
//                                          sends for the close box
//   x_probe key KEYSYM down|up             presses or releases exactly that key through XTEST
//   x_probe chord KEYSYM...                presses the keys in order and releases them in reverse,
//                                          all sent at once, so no time passes between the events
//   x_probe tap-button BUTTON              presses and releases that pointer button, sent at once
//   x_probe wait-window-manager TIMEOUT_MS waits until a window manager has announced itself on
//                                          the root window; prints its name
//   x_probe rebind-keys NEW=OLD...         makes the key that types keysym OLD type NEW instead
//
// The window is looked up by name on every call, so a window that the program replaced is
// followed. Popups (override-redirect windows: menus, completion lists) are never matched, even
// when they carry the program's name. Under a window manager a name is looked up on the programs'
// own windows inside its frames, and positions are those of the programs' windows, not the frames.
// Exit status 0 on success, 1 with a message on stderr otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/window_names.h"

namespace {

struct Placement {
    Window window;
    int x, y, width, height;
};

std::vector<Window> childrenOf(Display* display, Window window) {
    Window unusedRoot, unusedParent;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (XQueryTree(display, window, &unusedRoot, &unusedParent, &children, &count) != 0 && children != nullptr) {
        list.assign(children, children + count);
    }
    if (children != nullptr) XFree(children);
    return list;
}

using PropertyItems = std::function<void(int format, unsigned long count, const unsigned char* items)>;

// Hands USE the items of WINDOW's property PROPERTY (at most MAX_LONGS 32-bit units of them) when
// it is set with type TYPE, where AnyPropertyType matches any; false when it is not set so.
bool readProperty(Display* display, Window window, Atom property, Atom type, long maxLongs, const PropertyItems& use) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, unusedBytesAfter = 0;
    unsigned char* items = nullptr;
    const bool found = XGetWindowProperty(display, window, property, 0, maxLongs, False, type, &actualType, &format,
                                          &count, &unusedBytesAfter, &items) == Success &&
                       actualType != None && (type == AnyPropertyType || actualType == type);
    if (found) use(format, count, items);
    if (items != nullptr) XFree(items);
    return found;
}

// A window's name in UTF-8: _NET_WM_NAME where it is set, else the bytes of WM_NAME whatever its
// encoding (SDL's message boxes name themselves in UTF-8, which XFetchName does not return).
std::optional<std::string> windowName(Display* display, Window window) {
    std::optional<std::string> name;
    const auto keep = [&](int format, unsigned long count, const unsigned char* items) {
        if (format == 8 && items != nullptr) name = std::string(reinterpret_cast<const char*>(items), count);
    };
    if (readProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                     XInternAtom(display, "UTF8_STRING", False), 1024, keep) &&
        name) {
        return name;
    }
    readProperty(display, window, XA_WM_NAME, AnyPropertyType, 1024, keep);
    return name;
}

// The program's window for a child of the root: a window manager marks the windows it manages
// with WM_STATE and reparents them into frames of its own; without one the child is the window.
Window clientWindow(Display* display, Window topLevel) {
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    if (wmState == None) return topLevel;
    std::vector<Window> breadthFirst{topLevel};
    for (std::size_t next = 0; next < breadthFirst.size(); ++next) {
        const Window window = breadthFirst[next];
        if (readProperty(display, window, wmState, AnyPropertyType, 0, [](int, unsigned long, const unsigned char*) {}))
            return window;
        const std::vector<Window> children = childrenOf(display, window);
        breadthFirst.insert(breadthFirst.end(), children.begin(), children.end());
    }
    return topLevel;
}

// The viewable top-level windows that are not popups, topmost first, each at its place on screen.
std::vector<Placement> viewableWindows(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> topLevels = childrenOf(display, root);
    std::vector<Placement> windows;
    for (auto topLevel = topLevels.rbegin(); topLevel != topLevels.rend(); ++topLevel) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, *topLevel, &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.override_redirect != False) {
            continue;
        }
        const Window client = clientWindow(display, *topLevel);
        int x = 0, y = 0;
        Window unusedChild;
        if (XGetWindowAttributes(display, client, &attributes) != 0 && attributes.map_state == IsViewable &&
            XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &unusedChild) != 0) {
            windows.push_back({client, x, y, attributes.width, attributes.height});
        }
    }
    return windows;
}

// The viewable child of the root window whose name is NAME, if there is one.
std::optional<Placement> findViewableWindow(Display* display, const char* name) {
    for (const Placement& placement : viewableWindows(display)) {
        const std::optional<std::string> title = windowName(display, placement.window);
        if (title && blockedit::test_support::titleNamesProgram(*title, name)) return placement;
    }
    return std::nullopt;
}

std::optional<Placement> requireWindow(Display* display, const char* name) {
    std::optional<Placement> placement = findViewableWindow(display, name);
    if (!placement) std::fprintf(stderr, "x_probe: no viewable window named \"%s\"\n", name);
    return placement;
}

// Polls every 10 ms until done() holds or the time is up.
bool waitUntil(long timeoutMs, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int waitWindow(Display* display, const char* name, long timeoutMs) {
    std::optional<Placement> placement;
    if (!waitUntil(timeoutMs, [&] { return (placement = findViewableWindow(display, name)).has_value(); })) {
        std::fprintf(stderr, "x_probe: no viewable window named \"%s\" within %ld ms\n", name, timeoutMs);
        return 1;
    }
    std::printf("%d %d %d %d\n", placement->x, placement->y, placement->width, placement->height);
    return 0;
}

// Names of the viewable windows that declare themselves transient for PARENT.
std::vector<std::string> transientNames(Display* display, Window parent) {
    std::vector<std::string> names;
    for (const Placement& placement : viewableWindows(display)) {
        Window transientFor = None;
        if (XGetTransientForHint(display, placement.window, &transientFor) != 0 && transientFor == parent)
            names.push_back(windowName(display, placement.window).value_or(""));
    }
    return names;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list.append(", ");
        list.append("\"").append(name).append("\"");
    }
    return list.empty() ? "none" : list;
}

int waitTransients(Display* display, const char* name, long expectedCount, long timeoutMs) {
    std::optional<std::vector<std::string>> names;  // unset while NAME is not viewable
    const bool reached = waitUntil(timeoutMs, [&] {
        const std::optional<Placement> parent = findViewableWindow(display, name);
        names = parent ? std::optional(transientNames(display, parent->window)) : std::nullopt;
        return names && static_cast<long>(names->size()) == expectedCount;
    });
    if (!reached) {
        if (!names) {
            std::fprintf(stderr, "x_probe: no viewable window named \"%s\" within %ld ms\n", name, timeoutMs);
        } else {
            std::fprintf(stderr, "x_probe: expected %ld windows transient for \"%s\" within %ld ms, saw %zu: %s\n",
                         expectedCount, name, timeoutMs, names->size(), quotedList(*names).c_str());
        }
        return 1;
    }
    for (const std::string& transientName : *names) std::printf("%s\n", transientName.c_str());
    return 0;
}

// The program's window holding the keyboard focus, or None when the focus is on the root or nowhere.
Window focusedTopLevel(Display* display) {
    Window window = None;
    int unusedRevert = 0;
    XGetInputFocus(display, &window, &unusedRevert);
    const Window root = DefaultRootWindow(display);
    while (window != None && window != PointerRoot && window != root) {
        Window unusedRoot, parent;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &unusedRoot, &parent, &children, &count) == 0) return None;
        if (children != nullptr) XFree(children);
        if (parent == root) return clientWindow(display, window);
        window = parent;
    }
    return None;
}

int waitFocus(Display* display, const char* name, long timeoutMs) {
    Window focused = None;
    const bool reached = waitUntil(timeoutMs, [&] {
        const std::optional<Placement> placement = findViewableWindow(display, name);
        focused = focusedTopLevel(display);
        return placement && focused == placement->window;
    });
    if (!reached) {
        const std::string holder =
            focused == None ? "the root window or nobody" : quotedList({windowName(display, focused).value_or("")});
        std::fprintf(stderr, "x_probe: expected the keyboard focus in \"%s\" within %ld ms; %s has it\n", name,
                     timeoutMs, holder.c_str());
        return 1;
    }
    return 0;
}

// Reads the screen, not the window, so the answer is what a user sees there.
XImage* readScreenUnder(Display* display, const Placement& placement) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), placement.x, placement.y, static_cast<unsigned>(placement.width),
                  static_cast<unsigned>(placement.height), AllPlanes, ZPixmap);
    if (image == nullptr) std::fprintf(stderr, "x_probe: cannot read the screen under the window\n");
    return image;
}

// Depth 24 TrueColor: the pixel value is 0xRRGGBB.
unsigned long colourAt(XImage* image, int x, int y) { return XGetPixel(image, x, y) & 0xFFFFFFUL; }

int printPixels(Display* display, const char* name, const std::vector<std::string>& points) {
    std::optional<Placement> placement = requireWindow(display, name);
    if (!placement) return 1;
    XImage* image = readScreenUnder(display, *placement);
    if (image == nullptr) return 1;
    int status = 0;
    for (const std::string& point : points) {
        int x = 0, y = 0;
        char rest = 0;
        if (std::sscanf(point.c_str(), "%d,%d%c", &x, &y, &rest) != 2 || x < 0 || y < 0 || x >= placement->width ||
            y >= placement->height) {
            std::fprintf(stderr, "x_probe: \"%s\" is not a point X,Y inside the %dx%d window\n", point.c_str(),
                         placement->width, placement->height);
            status = 1;
            break;
        }
        std::printf("%06lX\n", colourAt(image, x, y));
    }
    XDestroyImage(image);
    return status;
}

int saveImage(Display* display, const char* name, const char* path, const char* region) {
    std::optional<Placement> placement = requireWindow(display, name);
    if (!placement) return 1;
    int x = 0, y = 0, width = placement->width, height = placement->height;
    char rest = 0;
    if (region != nullptr &&
        (std::sscanf(region, "%d,%d,%d,%d%c", &x, &y, &width, &height, &rest) != 4 || x < 0 || y < 0 || width <= 0 ||
         height <= 0 || x + width > placement->width || y + height > placement->height)) {
        std::fprintf(stderr, "x_probe: \"%s\" is not a part X,Y,W,H of the %dx%d window\n", region, placement->width,
                     placement->height);
        return 1;
    }
    XImage* image = readScreenUnder(display, *placement);
    if (image == nullptr) return 1;
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const unsigned long colour = colourAt(image, column, row);
            pixels.insert(pixels.end(), {static_cast<unsigned char>(colour >> 16),
                                         static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour)});
        }
    }
    XDestroyImage(image);
    std::FILE* file = std::fopen(path, "wb");
    const bool written = file != nullptr && std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0 &&
                         std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "x_probe: cannot write the image to \"%s\"\n", path);
        return 1;
    }
    return 0;
}

int requestClose(Display* display, const char* name) {
    std::optional<Placement> placement = requireWindow(display, name);
    if (!placement) return 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = placement->window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, placement->window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// 0 when the keyboard has no key for the keysym.
KeyCode keycodeFor(Display* display, const char* keysymName) {
    const KeySym keysym = XStringToKeysym(keysymName);
    return keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
}

int sendKey(Display* display, const char* keysymName, const char* direction) {
    const KeyCode keycode = keycodeFor(display, keysymName);
    const bool down = std::strcmp(direction, "down") == 0;
    if (keycode == 0 || (!down && std::strcmp(direction, "up") != 0)) {
        std::fprintf(stderr, "x_probe: cannot send key \"%s\" %s\n", keysymName, direction);
        return 1;
    }
    XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime);
    XSync(display, False);
    return 0;
}

// One XSync for all the events: the server receives them in one go and queues them back to back.
int sendChord(Display* display, const std::vector<std::string>& keysymNames) {
    std::vector<KeyCode> keycodes;
    for (const std::string& name : keysymNames) {
        const KeyCode keycode = keycodeFor(display, name.c_str());
        if (keycode == 0) {
            std::fprintf(stderr, "x_probe: no key for \"%s\"\n", name.c_str());
            return 1;
        }
        keycodes.push_back(keycode);
    }
    for (const KeyCode keycode : keycodes) XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode)
        XTestFakeKeyEvent(display, *keycode, False, CurrentTime);
    XSync(display, False);
    return 0;
}

// Each "NEW=OLD" makes the key that types OLD type NEW instead.
int rebindKeys(Display* display, const std::vector<std::string>& bindings) {
    for (const std::string& binding : bindings) {
        const std::size_t equals = binding.find('=');
        KeySym newSym = equals == std::string::npos ? NoSymbol : XStringToKeysym(binding.substr(0, equals).c_str());
        const KeyCode keycode = equals == std::string::npos ? 0 : keycodeFor(display, binding.c_str() + equals + 1);
        if (newSym == NoSymbol || keycode == 0) {
            std::fprintf(stderr, "x_probe: cannot bind \"%s\": expected NEW=OLD, two keysyms, OLD on a key\n",
                         binding.c_str());
            return 1;
        }
        XChangeKeyboardMapping(display, keycode, 1, &newSym, 1);
    }
    XSync(display, False);
    return 0;
}

int tapButton(Display* display, const char* buttonText) {
    char* end = nullptr;
    const long button = std::strtol(buttonText, &end, 10);
    if (*end != '\0' || button < 1 || button > 255) {
        std::fprintf(stderr, "x_probe: \"%s\" is not a pointer button 1-255\n", buttonText);
        return 1;
    }
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display, False);
    return 0;
}

// WINDOW's property PROPERTY when it names one window, or None.
Window windowProperty(Display* display, Window window, const char* property) {
    Window value = None;
    readProperty(display, window, XInternAtom(display, property, False), XA_WINDOW, 1,
                 [&](int format, unsigned long count, const unsigned char* items) {
                     if (format == 32 && count == 1) value = *reinterpret_cast<const unsigned long*>(items);
                 });
    return value;
}

// A window manager that follows the EWMH names a window of its own on the root, which names
// itself back; it sets both once it has taken over the root's window management.
int waitWindowManager(Display* display, long timeoutMs) {
    Window check = None;
    const bool announced = waitUntil(timeoutMs, [&] {
        check = windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
        return check != None && windowProperty(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
    });
    if (!announced) {
        std::fprintf(stderr, "x_probe: no window manager announced itself within %ld ms\n", timeoutMs);
        return 1;
    }
    std::string name;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    readProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False), utf8, 64,
                 [&](int format, unsigned long count, const unsigned char* items) {
                     if (format == 8) name.assign(reinterpret_cast<const char*>(items), count);
                 });
    std::printf("%s\n", name.c_str());
    return 0;
}

// Windows come and go between the calls that list them and the calls that read them; a request
// about a window that no longer exists fails, and the caller sees it as a missing window.
int ignoreVanishedWindow(Display* /*display*/, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadMatch) return 0;
    char text[256];
    XGetErrorText(error->display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "x_probe: X error: %s\n", text);
    std::exit(1);
}

int usage() {
    std::fprintf(stderr,
                 "usage: x_probe wait-window NAME TIMEOUT_MS | wait-transients NAME COUNT TIMEOUT_MS | "
                 "wait-focus NAME TIMEOUT_MS | pixels NAME X,Y... | save-image NAME FILE [X,Y,W,H] | "
                 "close NAME | key KEYSYM down|up | chord KEYSYM... | tap-button BUTTON | "
                 "wait-window-manager TIMEOUT_MS | rebind-keys NEW=OLD...\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_probe: cannot open display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(ignoreVanishedWindow);
    const std::string command = argv[1];
    int status = 1;
    if (command == "wait-window" && argc == 4) {
        status = waitWindow(display, argv[2], std::strtol(argv[3], nullptr, 10));
    } else if (command == "wait-transients" && argc == 5) {
        status = waitTransients(display, argv[2], std::strtol(argv[3], nullptr, 10), std::strtol(argv[4], nullptr, 10));
    } else if (command == "wait-focus" && argc == 4) {
        status = waitFocus(display, argv[2], std::strtol(argv[3], nullptr, 10));
    } else if (command == "pixels" && argc >= 4) {
        status = printPixels(display, argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else if (command == "save-image" && (argc == 4 || argc == 5)) {
        status = saveImage(display, argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    } else if (command == "close" && argc == 3) {
        status = requestClose(display, argv[2]);
    } else if (command == "key" && argc == 4) {
        status = sendKey(display, argv[2], argv[3]);
    } else if (command == "chord" && argc >= 3) {
        status = sendChord(display, std::vector<std::string>(argv + 2, argv + argc));
    } else if (command == "tap-button" && argc == 3) {
        status = tapButton(display, argv[2]);
    } else if (command == "wait-window-manager" && argc == 3) {
        status = waitWindowManager(display, std::strtol(argv[2], nullptr, 10));
    } else if (command == "rebind-keys" && argc >= 3) {
        status = rebindKeys(display, std::vector<std::string>(argv + 2, argv + argc));
    } else {
        status = usage();
    }
    XCloseDisplay(display);
    return status;
}
