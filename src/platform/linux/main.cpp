// SPDX-License-Identifier: MIT
// The editor's entry point on Linux: a native Wayland window where WAYLAND_DISPLAY names a
// compositor that has what the window needs, else an X11 window (XWayland's, in a Wayland session),
// with frames run until the user ends it.
#include <cstdio>

#include "editor/editor.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"

namespace {

// Runs the editor on `platform` to its end; returns the process's exit status.
template <typename Backend>
int runEditor(Backend& platform, const char* connection) {
    blockedit::editor::EditorState state;
    if (!blockedit::editor::startUp(platform, state)) {
        std::fprintf(stderr, "blockedit: cannot open the window\n");
        return 1;
    }
    while (blockedit::editor::runFrame(platform, state)) {}
    blockedit::editor::shutDown(state);
    if (platform.connectionLost()) {
        std::fprintf(stderr, "blockedit: the connection to %s was lost\n", connection);
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    {
        blockedit::platform::WaylandPlatform wayland;
        if (wayland.connect()) return runEditor(wayland, "the Wayland compositor");
    }
    blockedit::platform::X11Platform x11;
    if (const std::string error = x11.connect(); !error.empty()) {
        std::fprintf(stderr, "blockedit: cannot start without a display: %s\n", error.c_str());
        return 1;
    }
    return runEditor(x11, "the X display");
}
