// x_probe: what the window tests need from the X server that xdotool does not give reliably.
//
//   x_probe wait-window NAME TIMEOUT_MS   waits until a top-level window named NAME is viewable
//                                          (polls every 10 ms); prints "X Y WIDTH HEIGHT" (screen pixels)
//   x_probe pixels NAME X,Y [X,Y ...]      prints the RRGGBB on screen at each point of NAME's
//                                          client area, one per line, from one XGetImage
//   x_probe close NAME                     sends NAME the WM_DELETE_WINDOW request a window manager
//                                          sends for the close box
//   x_probe key KEYSYM down|up             presses or releases exactly that key through XTEST
//
// The window is looked up by name on every call, so a window that the program replaced is
// followed. Exit status 0 on success, 1 with a message on stderr otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Placement {
    Window window;
    int x, y, width, height;
};

// The viewable child of the root window whose name is NAME, if there is one.
std::optional<Placement> findViewableWindow(Display* display, const char* name) {
    Window root = DefaultRootWindow(display);
    Window unusedParent;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &unusedParent, &children, &count) == 0) return std::nullopt;
    std::optional<Placement> found;
    for (unsigned i = count; i-- > 0 && !found;) {  // topmost first
        char* windowName = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &windowName) != 0 && std::strcmp(windowName, name) == 0 &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
            found = Placement{children[i], attributes.x, attributes.y, attributes.width, attributes.height};
        }
        if (windowName != nullptr) XFree(windowName);
    }
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<Placement> requireWindow(Display* display, const char* name) {
    std::optional<Placement> placement = findViewableWindow(display, name);
    if (!placement) std::fprintf(stderr, "x_probe: no viewable window named \"%s\"\n", name);
    return placement;
}

int waitWindow(Display* display, const char* name, long timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (std::optional<Placement> placement = findViewableWindow(display, name)) {
            std::printf("%d %d %d %d\n", placement->x, placement->y, placement->width, placement->height);
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "x_probe: no viewable window named \"%s\" within %ld ms\n", name, timeoutMs);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Reads the screen, not the window, so the answer is what a user sees there.
int printPixels(Display* display, const char* name, const std::vector<std::string>& points) {
    std::optional<Placement> placement = requireWindow(display, name);
    if (!placement) return 1;
    XImage* image = XGetImage(display, DefaultRootWindow(display), placement->x, placement->y,
                              static_cast<unsigned>(placement->width), static_cast<unsigned>(placement->height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "x_probe: cannot read the screen under \"%s\"\n", name);
        return 1;
    }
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
        // Depth 24 TrueColor: the pixel value is 0xRRGGBB.
        std::printf("%06lX\n", XGetPixel(image, x, y) & 0xFFFFFFUL);
    }
    XDestroyImage(image);
    return status;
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

int sendKey(Display* display, const char* keysymName, const char* direction) {
    const KeySym keysym = XStringToKeysym(keysymName);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    const bool down = std::strcmp(direction, "down") == 0;
    if (keycode == 0 || (!down && std::strcmp(direction, "up") != 0)) {
        std::fprintf(stderr, "x_probe: cannot send key \"%s\" %s\n", keysymName, direction);
        return 1;
    }
    XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime);
    XSync(display, False);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: x_probe wait-window NAME TIMEOUT_MS | pixels NAME X,Y... | close NAME | "
                 "key KEYSYM down|up\n");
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
    const std::string command = argv[1];
    int status = 1;
    if (command == "wait-window" && argc == 4) {
        status = waitWindow(display, argv[2], std::strtol(argv[3], nullptr, 10));
    } else if (command == "pixels" && argc >= 4) {
        status = printPixels(display, argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else if (command == "close" && argc == 3) {
        status = requestClose(display, argv[2]);
    } else if (command == "key" && argc == 4) {
        status = sendKey(display, argv[2], argv[3]);
    } else {
        status = usage();
    }
    XCloseDisplay(display);
    return status;
}
