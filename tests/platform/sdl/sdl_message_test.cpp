// SPDX-License-Identifier: MIT
// An error message where no window can show it: it still reaches the user, as one line on
// standard error that says why each way of showing it failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "platform/sdl/sdl_platform.h"
#include "support/scratch_files.h"

namespace blockedit::platform {
namespace {

// Sets (or, with no value, removes) environment variables for the test's time.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
        for (const auto& [name, value] : values) {
            const char* before = std::getenv(name.c_str());
            saved_.emplace_back(name, before == nullptr ? std::nullopt : std::optional<std::string>(before));
            set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) set(name, value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each way fails for a reason of its own, whatever the machine holds: GTK's dialog and SDL's X11
// box find no server at the display named, and SDL's box for Wayland finds no zenity to run on a
// PATH of one empty folder (and no compositor).
TEST(SdlMessage, WithNeitherGtkNorSdlAbleToShowItTheMessageGoesToStandardError) {
    const test_support::TempFolder emptyFolder;
    const ScopedEnvironment environment({{"SDL_VIDEODRIVER", "dummy"},
                                         {"DISPLAY", ":32767"},
                                         {"WAYLAND_DISPLAY", std::nullopt},
                                         {"PATH", emptyFolder.path().string()}});
    SdlPlatform platform;
    editor::EditorState state;
    ASSERT_EQ(platform.initialise(), "");
    ASSERT_TRUE(editor::startUp(platform, state));

    ::testing::internal::CaptureStderr();
    platform.showMessage("Level not loaded", "Could not load \"/levels/a b.lvl\": too short.");
    const std::string written = ::testing::internal::GetCapturedStderr();
    // SDL reports the last of its ways that failed: the box for Wayland, whose zenity did not start.
    EXPECT_EQ(written.rfind("blockedit: Level not loaded: Could not load \"/levels/a b.lvl\": too short. (no message "
                            "window: GTK could not connect to the X display; SDL: zenity reported error or failed to "
                            "launch",
                            0),
              0u)
        << written;
    EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
    editor::shutDown(state);
}

}  // namespace
}  // namespace blockedit::platform
