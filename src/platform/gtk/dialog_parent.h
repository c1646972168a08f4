// SPDX-License-Identifier: MIT
// The editor's window that a dialog stays above, as its system names it.
#pragma once

#include <string>
#include <utility>

namespace blockedit::platform {

struct DialogParent {
    enum class System {
        x11,      // GTK talks to the X server
        wayland,  // GTK talks to the compositor, or to XWayland where it cannot
    };
    static DialogParent x11(unsigned long window) { return {System::x11, window, {}}; }
    static DialogParent wayland(std::string handle) { return {System::wayland, 0, std::move(handle)}; }

    System system = System::x11;
    unsigned long x11Window = 0;  // 0: none
    std::string waylandHandle;    // the window exported through xdg-foreign v1; empty: none
};

}  // namespace blockedit::platform
