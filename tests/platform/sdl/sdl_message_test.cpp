// SPDX-License-Identifier: MIT
// An error message where no window can show it, as on a machine without a reachable X display:
// it still reaches the user, as one line on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "platform/sdl/sdl_platform.h"

namespace blockedit::platform {
namespace {

TEST(SdlMessage, WithNeitherGtkNorSdlAbleToShowItTheMessageGoesToStandardError) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    unsetenv("DISPLAY");  // GTK cannot connect, and the dummy driver has no message box
    SdlPlatform platform;
    editor::EditorState state;
    ASSERT_EQ(platform.initialise(), "");
    ASSERT_TRUE(editor::startUp(platform, state));

    ::testing::internal::CaptureStderr();
    platform.showMessage("Level not loaded", "Could not load \"/levels/a b.lvl\": too short.");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.rfind("blockedit: Level not loaded: Could not load \"/levels/a b.lvl\": too short. (no message "
                            "window: GTK could not connect to the X display; SDL: ",
                            0),
              0u)
        << written;
    EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
    editor::shutDown(state);
}

}  // namespace
}  // namespace blockedit::platform
