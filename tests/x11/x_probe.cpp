// SPDX-License-Identifier: MIT
// x_probe: what the window tests and the benchmarks need from the X server that xdotool does not
// give reliably.
//
//   x_probe wait-window NAME TIMEOUT_MS   waits until a top-level window named NAME is viewable
//                                          (polls every 10 ms); prints "X Y WIDTH HEIGHT" (screen pixels)
//   x_probe wait-transients NAME COUNT TIMEOUT_MS
//                                          waits until exactly COUNT viewable top-level windows are
//                                          transient for NAME (its dialogs); prints their names
//   x_probe wait-focus NAME TIMEOUT_MS    waits until the keyboard focus is in NAME
//   x_probe wait-frames NAME COUNT TIMEOUT_MS
//                                          waits until NAME has drawn COUNT frames from now on
//   x_probe wait-still NAME QUIET_MS TIMEOUT_MS
//                                          waits until NAME has drawn nothing for QUIET_MS
//   x_probe pixels NAME X,Y [X,Y ...]      prints the RRGGBB on screen at each point of NAME's
//                                          client area, one per line, from one XGetImage
//   x_probe save-image NAME FILE [X,Y,W,H] writes what the screen shows in NAME's client area, or
//                                          in that part of it, to FILE as a binary PPM
//   x_probe close NAME                     sends NAME the WM_DELETE_WINDOW request a window manager
//                                          sends for the close box
//   x_probe ping NAME TIMEOUT_MS           sends NAME a _NET_WM_PING and waits for its answer on the
//                                          root window, as a window manager does
//   x_probe key KEYSYM down|up             presses or releases exactly that key through XTEST
//   x_probe chord KEYSYM...                presses the keys in order and releases them in reverse,
//                                          all sent at once, so no time passes between the events
//   x_probe tap-button BUTTON              presses and releases that pointer button, sent at once
//   x_probe type TEXT                      types the UTF-8 TEXT, each key's press and release sent at
//                                          once
//   x_probe wait-window-manager TIMEOUT_MS waits until a window manager has announced itself on
//                                          the root window; prints its name
//   x_probe rebind-keys NEW=OLD...         makes the key that types keysym OLD type NEW instead
//
// and, to time the real editor from outside (editor_timing.h):
//
//   x_probe start-up EDITOR LOG            runs EDITOR (its output to LOG) and prints "FIRST_FRAME
//                                          MAPPED": ms from exec to the preview's pixels on the
//                                          screen under the pointer, and to its window mapped
//   x_probe dialogs COUNT                  COUNT times: S, the file dialog mapped, Escape, the editor
//                                          drawing again; prints the ms from S to mapped, one a line
//   x_probe filled-cells                   prints how many grid cells show a non-black centre pixel
//
// The window is looked up by name on every call, so a window that the program replaced is
// followed. Popups (override-redirect windows: menus, completion lists) are never matched, even
// when they carry the program's name. Under a window manager a name is looked up on the programs'
// own windows inside its frames, and positions are those of the programs' windows, not the frames.
// Exit status 0 on success, 1 with a message on stderr otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "x11/editor_timing.h"
#include "x11/x_display.h"

namespace blockedit::x11 {

namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

long number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') fail(std::string("\"") + text + "\" is not a number");
    return value;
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

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list.append(", ");
        list.append("\"").append(name).append("\"");
    }
    return list.empty() ? "none" : list;
}

Window requireWindow(const XDisplay& x, const char* name) {
    const std::optional<Window> window = x.viewableWindowNamed(name);
    if (!window) fail(std::string("no viewable window named \"") + name + "\"");
    return *window;
}

ScreenRect requireRect(const XDisplay& x, const char* name) {
    const std::optional<ScreenRect> rect = x.screenRectOf(requireWindow(x, name));
    if (!rect) fail(std::string("the window \"") + name + "\" is gone");
    return *rect;
}

void waitWindow(const XDisplay& x, const char* name, long timeoutMs) {
    std::optional<ScreenRect> rect;
    const bool shown = waitUntil(timeoutMs, [&] {
        const std::optional<Window> window = x.viewableWindowNamed(name);
        rect = window ? x.screenRectOf(*window) : std::nullopt;
        return rect.has_value();
    });
    if (!shown)
        fail("no viewable window named \"" + std::string(name) + "\" within " + std::to_string(timeoutMs) + " ms");
    std::printf("%d %d %d %d\n", rect->x, rect->y, rect->width, rect->height);
}

// Names of the viewable windows that declare themselves transient for PARENT.
std::vector<std::string> transientNames(const XDisplay& x, Window parent) {
    std::vector<std::string> names;
    for (const Window window : x.viewableProgramWindows()) {
        if (x.transientFor(window) == parent) names.push_back(x.nameOf(window));
    }
    return names;
}

void waitTransients(const XDisplay& x, const char* name, long expectedCount, long timeoutMs) {
    std::optional<std::vector<std::string>> names;  // unset while NAME is not viewable
    const bool reached = waitUntil(timeoutMs, [&] {
        const std::optional<Window> parent = x.viewableWindowNamed(name);
        names = parent ? std::optional(transientNames(x, *parent)) : std::nullopt;
        return names && static_cast<long>(names->size()) == expectedCount;
    });
    if (!reached && !names)
        fail("no viewable window named \"" + std::string(name) + "\" within " + std::to_string(timeoutMs) + " ms");
    if (!reached) {
        fail("expected " + std::to_string(expectedCount) + " windows transient for \"" + name + "\" within " +
             std::to_string(timeoutMs) + " ms, saw " + std::to_string(names->size()) + ": " + quotedList(*names));
    }
    for (const std::string& transientName : *names) std::printf("%s\n", transientName.c_str());
}

void waitFocus(const XDisplay& x, const char* name, long timeoutMs) {
    Window focused = 0;
    const bool reached = waitUntil(timeoutMs, [&] {
        const std::optional<Window> window = x.viewableWindowNamed(name);
        focused = x.focusedProgramWindow();
        return window && focused == *window;
    });
    if (!reached) {
        const std::string holder = focused == 0 ? "the root window or nobody" : quotedList({x.nameOf(focused)});
        fail("expected the keyboard focus in \"" + std::string(name) + "\" within " + std::to_string(timeoutMs) +
             " ms; " + holder + " has it");
    }
}

// One frame may reach the server as several drawing requests, back to back; frames are a pacing
// period (16 ms) apart.
constexpr double sameFrameMs = 4;

void waitFrames(XDisplay& x, const char* name, long count, long timeoutMs) {
    const Window window = requireWindow(x, name);
    x.watchDrawing(window);
    const double deadlineMs = monotonicMs() + static_cast<double>(timeoutMs);
    double lastDrawnMs = -sameFrameMs;
    long frames = 0;
    while (frames < count) {
        const std::optional<XEvent> event = x.nextEvent(deadlineMs);
        if (!event) {
            fail("expected " + std::to_string(count) + " frames of \"" + name + "\" within " +
                 std::to_string(timeoutMs) + " ms, saw " + std::to_string(frames));
        }
        if (x.drawingEndedIn(*event) != window) continue;
        const double nowMs = monotonicMs();
        if (nowMs - lastDrawnMs >= sameFrameMs) ++frames;
        lastDrawnMs = nowMs;
    }
}

// For a program whose drawing has no end to wait for but its stopping: a toolkit's window that
// answers input at its own pace.
void waitStill(XDisplay& x, const char* name, long quietMs, long timeoutMs) {
    const Window window = requireWindow(x, name);
    x.watchDrawing(window);
    const double deadlineMs = monotonicMs() + static_cast<double>(timeoutMs);
    double quietFromMs = monotonicMs();
    for (;;) {
        const double quietEndMs = quietFromMs + static_cast<double>(quietMs);
        if (quietEndMs > deadlineMs) {
            fail("expected \"" + std::string(name) + "\" to draw nothing for " + std::to_string(quietMs) +
                 " ms within " + std::to_string(timeoutMs) + " ms; it kept drawing");
        }
        const std::optional<XEvent> event = x.nextEvent(quietEndMs);
        if (!event) return;
        if (x.drawingEndedIn(*event) == window) quietFromMs = monotonicMs();
    }
}

// Reads the screen, not the window, so the answer is what a user sees there.
std::vector<std::uint32_t> requirePixels(const XDisplay& x, const ScreenRect& area) {
    std::vector<std::uint32_t> pixels = x.screenPixels(area);
    if (pixels.empty()) fail("cannot read the screen under the window");
    return pixels;
}

void printPixels(const XDisplay& x, const char* name, const std::vector<std::string>& points) {
    const ScreenRect rect = requireRect(x, name);
    const std::vector<std::uint32_t> pixels = requirePixels(x, rect);
    for (const std::string& point : points) {
        int px = 0, py = 0;
        char rest = 0;
        if (std::sscanf(point.c_str(), "%d,%d%c", &px, &py, &rest) != 2 || px < 0 || py < 0 || px >= rect.width ||
            py >= rect.height) {
            fail("\"" + point + "\" is not a point X,Y inside the " + std::to_string(rect.width) + "x" +
                 std::to_string(rect.height) + " window");
        }
        std::printf("%06X\n", static_cast<unsigned>(pixels[static_cast<std::size_t>(py * rect.width + px)]));
    }
}

void saveImage(const XDisplay& x, const char* name, const char* path, const char* region) {
    const ScreenRect window = requireRect(x, name);
    ScreenRect part{0, 0, window.width, window.height};
    char rest = 0;
    if (region != nullptr &&
        (std::sscanf(region, "%d,%d,%d,%d%c", &part.x, &part.y, &part.width, &part.height, &rest) != 4 || part.x < 0 ||
         part.y < 0 || part.width <= 0 || part.height <= 0 || part.x + part.width > window.width ||
         part.y + part.height > window.height)) {
        fail("\"" + std::string(region) + "\" is not a part X,Y,W,H of the " + std::to_string(window.width) + "x" +
             std::to_string(window.height) + " window");
    }
    const std::vector<std::uint32_t> pixels =
        requirePixels(x, {window.x + part.x, window.y + part.y, part.width, part.height});
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * 3);
    for (const std::uint32_t colour : pixels) {
        bytes.insert(bytes.end(), {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                                   static_cast<unsigned char>(colour)});
    }
    std::FILE* file = std::fopen(path, "wb");
    const bool written = file != nullptr && std::fprintf(file, "P6\n%d %d\n255\n", part.width, part.height) > 0 &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file == nullptr || std::fclose(file) != 0 || !written)
        fail("cannot write the image to \"" + std::string(path) + "\"");
}

KeyCode requireKey(const XDisplay& x, const std::string& keysymName) {
    const KeyCode keycode = x.keycodeOf(keysymName);
    if (keycode == 0) fail("no key for \"" + keysymName + "\"");
    return keycode;
}

void sendKey(XDisplay& x, const char* keysymName, const std::string& direction) {
    if (direction != "down" && direction != "up") fail("a key goes down or up, not \"" + direction + "\"");
    x.sendKey(requireKey(x, keysymName), direction == "down");
}

void sendChord(XDisplay& x, const std::vector<std::string>& keysymNames) {
    std::vector<KeyCode> keycodes;
    for (const std::string& name : keysymNames) keycodes.push_back(requireKey(x, name));
    x.sendChord(keycodes);
}

void tapButton(XDisplay& x, const char* buttonText) {
    const long button = number(buttonText);
    if (button < 1 || button > 255) fail(std::string("\"") + buttonText + "\" is not a pointer button 1-255");
    x.tapButton(static_cast<unsigned>(button));
}

void waitWindowManager(const XDisplay& x, long timeoutMs) {
    std::optional<std::string> name;
    if (!waitUntil(timeoutMs, [&] { return (name = x.windowManagerName()).has_value(); }))
        fail("no window manager announced itself within " + std::to_string(timeoutMs) + " ms");
    std::printf("%s\n", name->c_str());
}

// Each "NEW=OLD" makes the key that types OLD type NEW instead.
void rebindKeys(XDisplay& x, const std::vector<std::string>& bindings) {
    for (const std::string& binding : bindings) {
        const std::size_t equals = binding.find('=');
        const KeySym newSym =
            equals == std::string::npos ? NoSymbol : XStringToKeysym(binding.substr(0, equals).c_str());
        const KeyCode keycode = equals == std::string::npos ? 0 : x.keycodeOf(binding.substr(equals + 1));
        if (newSym == NoSymbol || keycode == 0)
            fail("cannot bind \"" + binding + "\": expected NEW=OLD, two keysyms, OLD on a key");
        x.rebindKey(keycode, newSym);
    }
}

int usage() {
    std::fprintf(stderr,
                 "usage: x_probe wait-window NAME TIMEOUT_MS | wait-transients NAME COUNT TIMEOUT_MS | "
                 "wait-focus NAME TIMEOUT_MS | wait-frames NAME COUNT TIMEOUT_MS | "
                 "wait-still NAME QUIET_MS TIMEOUT_MS | pixels NAME X,Y... | save-image NAME FILE [X,Y,W,H] | "
                 "close NAME | ping NAME TIMEOUT_MS | key KEYSYM down|up | chord KEYSYM... | tap-button BUTTON | "
                 "type TEXT | "
                 "wait-window-manager TIMEOUT_MS | rebind-keys NEW=OLD... | start-up EDITOR LOG | dialogs COUNT | "
                 "filled-cells\n");
    return 1;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> rest(argv + 2, argv + argc);
    XDisplay x;
    if (command == "wait-window" && argc == 4) {
        waitWindow(x, argv[2], number(argv[3]));
    } else if (command == "wait-transients" && argc == 5) {
        waitTransients(x, argv[2], number(argv[3]), number(argv[4]));
    } else if (command == "wait-focus" && argc == 4) {
        waitFocus(x, argv[2], number(argv[3]));
    } else if (command == "wait-frames" && argc == 5) {
        waitFrames(x, argv[2], number(argv[3]), number(argv[4]));
    } else if (command == "wait-still" && argc == 5) {
        waitStill(x, argv[2], number(argv[3]), number(argv[4]));
    } else if (command == "pixels" && argc >= 4) {
        printPixels(x, argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else if (command == "save-image" && (argc == 4 || argc == 5)) {
        saveImage(x, argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    } else if (command == "close" && argc == 3) {
        x.requestClose(requireWindow(x, argv[2]));
    } else if (command == "ping" && argc == 4) {
        const Window window = requireWindow(x, argv[2]);
        if (!x.ping(window, monotonicMs() + static_cast<double>(number(argv[3]))))
            fail(std::string("no answer to _NET_WM_PING from \"") + argv[2] + "\" within " + argv[3] + " ms");
    } else if (command == "key" && argc == 4) {
        sendKey(x, argv[2], argv[3]);
    } else if (command == "chord" && argc >= 3) {
        sendChord(x, rest);
    } else if (command == "type" && argc == 3) {
        x.typeText(argv[2]);
    } else if (command == "tap-button" && argc == 3) {
        tapButton(x, argv[2]);
    } else if (command == "wait-window-manager" && argc == 3) {
        waitWindowManager(x, number(argv[2]));
    } else if (command == "rebind-keys" && argc >= 3) {
        rebindKeys(x, rest);
    } else if (command == "start-up" && argc == 4) {
        measureStartUp(x, argv[2], argv[3]);
    } else if (command == "dialogs" && argc == 3) {
        timeDialogs(x, static_cast<int>(number(argv[2])));
    } else if (command == "filled-cells" && argc == 2) {
        countFilledCells(x);
    } else {
        return usage();
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

}  // namespace blockedit::x11

int main(int argc, char** argv) {
    try {
        return blockedit::x11::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "x_probe: %s\n", error.what());
        return 1;
    }
}
