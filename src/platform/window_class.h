// SPDX-License-Identifier: MIT
// The X11 class of every window the editor shows, its dialogs and messages included: desktops
// match it with the desktop entry's StartupWMClass, which the build writes from the same value.
#pragma once

namespace blockedit::platform {

inline constexpr char windowInstanceName[] = "blockedit";
inline constexpr char windowClassName[] = BLOCKEDIT_WINDOW_CLASS;

}  // namespace blockedit::platform
