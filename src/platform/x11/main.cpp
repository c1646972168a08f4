// SPDX-License-Identifier: MIT
// The editor's entry point: builds the X11 platform and runs frames until the user ends it.
#include <cstdio>

#include "editor/editor.h"
#include "platform/x11/x11_platform.h"

int main() {
    blockedit::platform::X11Platform platform;
    if (const std::string error = platform.connect(); !error.empty()) {
        std::fprintf(stderr, "blockedit: cannot start without a display: %s\n", error.c_str());
        return 1;
    }
    blockedit::editor::EditorState state;
    if (!blockedit::editor::startUp(platform, state)) {
        std::fprintf(stderr, "blockedit: cannot open the window\n");
        return 1;
    }
    while (blockedit::editor::runFrame(platform, state)) {}
    blockedit::editor::shutDown(state);
    if (platform.connectionLost()) {
        std::fprintf(stderr, "blockedit: the connection to the X display was lost\n");
        return 1;
    }
    return 0;
}
