// SPDX-License-Identifier: MIT
// The editor's entry point in the browser: the page's canvas is its window, and the frames run
// until the tab is closed.
#include <cstdio>

#include "editor/editor.h"
#include "platform/web/web_platform.h"

int main() {
    blockedit::platform::WebPlatform platform;
    blockedit::editor::EditorState state;
    if (!blockedit::editor::startUp(platform, state)) {
        std::fprintf(stderr, "blockedit: cannot open the canvas\n");
        return 1;
    }
    while (blockedit::editor::runFrame(platform, state)) {}
    blockedit::editor::shutDown(state);
    return 0;
}
