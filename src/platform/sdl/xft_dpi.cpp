// SPDX-License-Identifier: MIT
#include "platform/sdl/xft_dpi.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/window_scale.h"

namespace blockedit::platform {

namespace {

// The whole value as a positive number, whatever the process's locale; else none (0).
double positiveNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "96dpi" gives 96 with `end` short
    // of the text and is refused here. It also accepts "inf" and "nan", which isfinite turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) return 0;
    return value;
}

}  // namespace

double xftDpi(const char* resources) {
    if (resources == nullptr) return baseDpi;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return baseDpi;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
        // The size of a string resource counts its closing NUL. Left in, that byte would fail
        // positiveNumber's whole-text test, so strnlen cuts it off, and stays within the size if
        // there is none.
        dpi = positiveNumber({value.addr, strnlen(value.addr, value.size)});
    }
    // value.addr points into the database, so the number has to be parsed before this.
    XrmDestroyDatabase(database);
    return dpi > 0 ? dpi : baseDpi;
}

// Asks the server on each call; XResourceManagerString would return the text Xlib took when the
// display was opened.
double displayXftDpi(Display* display) {
    const Atom resourceManager = XInternAtom(display, "RESOURCE_MANAGER", False);
    Atom type = None;
    int format = 0;
    unsigned long length = 0, remaining = 0;
    unsigned char* text = nullptr;
    // Desktops keep the database to a few kilobytes; a megabyte covers anything sane.
    if (XGetWindowProperty(display, DefaultRootWindow(display), resourceManager, 0, 1 << 18, False, XA_STRING, &type,
                           &format, &length, &remaining, &text) != Success) {
        return baseDpi;
    }
    // A missing property still returns Success, but with type None and format 0, and so ends at
    // baseDpi. Xlib puts a zero byte after the data, so the text reads as a C string.
    const double dpi = type == XA_STRING && format == 8 ? xftDpi(reinterpret_cast<const char*>(text)) : baseDpi;
    if (text != nullptr) XFree(text);
    return dpi;
}

}  // namespace blockedit::platform
