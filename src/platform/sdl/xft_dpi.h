// SPDX-License-Identifier: MIT
// The desktop's scale as X11 programs read it: the resource Xft.dpi in the root window's
// RESOURCE_MANAGER property, which GNOME's, KDE's and Xfce's settings write when the user picks
// a scale, and which GTK, Qt and Chromium read.
#pragma once

struct _XDisplay;  // Xlib's Display, whose header defines macros such as None

namespace blockedit::platform {

// Xft.dpi from the text of a resource database; 96 (100 %) where it is absent or not a positive
// number. `resources` may be null.
double xftDpi(const char* resources);

// Xft.dpi of the display as its root window holds it now.
double displayXftDpi(_XDisplay* display);

}  // namespace blockedit::platform
