// SPDX-License-Identifier: MIT
// The desktop's scale as X11 programs read it: the resource Xft.dpi in the root window's
// RESOURCE_MANAGER property, which GNOME's, KDE's and Xfce's settings write when the user picks
// a scale, and which GTK, Qt and Chromium read.
#pragma once

#include <string_view>

namespace blockedit::platform {

// Xft.dpi (class Xft.Dpi) from the text of a resource database, matched as the X resource
// manager matches it: tight and loose bindings, '?', and the most specific entry winning (the
// later of equals); 96 (100 %) where it is absent or not a positive number.
double xftDpi(std::string_view resources);

}  // namespace blockedit::platform
