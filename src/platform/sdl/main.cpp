// SPDX-License-Identifier: MIT
// The editor's entry point: builds the SDL platform and runs frames until the user ends it.
#include <cstdio>

#include "editor/editor.h"
#include "platform/sdl/sdl_platform.h"

int main() {
    blockedit::platform::SdlPlatform platform;
    if (const std::string error = platform.initialise(); !error.empty()) {
        std::fprintf(stderr, "blockedit: cannot start without a display: %s\n", error.c_str());
        return 1;
    }
    blockedit::editor::EditorState state;
    if (!blockedit::editor::startUp(platform, state)) {
        std::fprintf(stderr, "blockedit: cannot open the window: %s\n",
                     blockedit::platform::SdlPlatform::lastError().c_str());
        return 1;
    }
    while (blockedit::editor::runFrame(platform, state)) {}
    blockedit::editor::shutDown(state);
    return 0;
}
