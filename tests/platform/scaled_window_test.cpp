// SPDX-License-Identifier: MIT
// The editor in a window at the desktop's scale: the same session as at 100 %, its pointer given
// in the scaled window's pixels, shows the same frame with each logical pixel a k x k block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/editor.h"
#include "platform/virtual_keys.h"
#include "support/fake_platform.h"
#include "support/placed_blocks.h"

namespace blockedit::platform {
namespace {

struct Shown {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Shown shownBy(test_support::FakePlatform& platform) {
    const canvas::PixelRows window = platform.shownWindow();
    const auto* first = reinterpret_cast<const std::uint32_t*>(window.pixels);
    return {window.width, window.height, {first, first + static_cast<std::size_t>(window.width) * window.height}};
}

// Every pixel of `scaled` is the pixel of `logical` (the window at factor 2) that it enlarges.
int pixelsUnlike(const Shown& scaled, const Shown& logical, int factor) {
    int differing = 0;
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x)
            differing += scaled.at(x, y) != logical.at(x / factor * 2, y / factor * 2);
    }
    return differing;
}

// A stroke, a removal, the 9x1 block pulled back to fit, and the pointer dragged past the window's
// left and bottom edges with a block placed there: pointer positions in the logical window of
// 672 x 480, handed to a window of factor k as its own pixels.
Shown session(double dpi, int factor, std::vector<test_support::Placed>& placedBlocks) {
    test_support::FakePlatform platform(dpi);
    editor::EditorState state;
    EXPECT_TRUE(editor::startUp(platform, state));
    const auto movePointer = [&](int x, int y) { platform.movePointer(x * factor / 2, y * factor / 2); };
    const auto frame = [&] { EXPECT_TRUE(editor::runFrame(platform, state)); };
    movePointer(3 * 48 + 24, 2 * 48 + 24);
    platform.pressButton(leftButton);
    frame();
    movePointer(4 * 48, 2 * 48);  // the first pixel of the next cell
    frame();
    platform.releaseButton(leftButton);
    movePointer(3 * 48 + 47, 2 * 48 + 47);  // the last pixel of the first
    platform.pressButton(rightButton);
    frame();
    platform.releaseButton(rightButton);
    platform.tapKey('Q');  // the 9x1 block, the last kind
    movePointer(671, 100);
    platform.pressButton(leftButton);
    frame();
    platform.releaseButton(leftButton);
    platform.tapKey('1');
    movePointer(100, 100);
    platform.pressButton(leftButton);
    frame();
    movePointer(-1, 480 + 30);  // dragged out past the left and bottom edges
    frame();
    platform.releaseButton(leftButton);
    movePointer(671, 479);
    frame();
    frame();
    placedBlocks = test_support::placed();
    Shown shown = shownBy(platform);
    editor::shutDown(state);
    return shown;
}

TEST(ScaledWindow, ShowsTheSessionOfOneHundredPercentWithEachLogicalPixelAKByKBlock) {
    std::vector<test_support::Placed> atTwo;
    const Shown logical = session(baseDpi, 2, atTwo);
    ASSERT_EQ(atTwo.size(), 3u) << "the stroke's second block, the 9x1 block and the one at the edge";
    ASSERT_EQ(logical.width, 672);
    ASSERT_EQ(logical.height, 480);
    for (const auto& [dpi, factor] : {std::pair{144.0, 3}, std::pair{192.0, 4}, std::pair{240.0, 5}}) {
        std::vector<test_support::Placed> placed;
        const Shown scaled = session(dpi, factor, placed);
        ASSERT_EQ(scaled.width, 336 * factor) << dpi;
        ASSERT_EQ(scaled.height, 240 * factor) << dpi;
        EXPECT_EQ(placed, atTwo) << dpi;
        EXPECT_EQ(pixelsUnlike(scaled, logical, factor), 0)
            << "window pixels unlike the 100 % window's at " << dpi << " dpi";
    }
}

TEST(ScaledWindow, APickedScaleResizesTheWindowAndShowsTheLastFrameAtItAtOnce) {
    test_support::FakePlatform platform;
    editor::EditorState state;
    ASSERT_TRUE(editor::startUp(platform, state));
    platform.movePointer(3 * 48 + 24, 2 * 48 + 24);
    platform.pressButton(leftButton);
    ASSERT_TRUE(editor::runFrame(platform, state));
    platform.releaseButton(leftButton);
    ASSERT_TRUE(editor::runFrame(platform, state));
    const Shown before = shownBy(platform);

    // Taken in at the next query, while the canvas is already clear for the next frame.
    platform.changeDesktopScale(192);
    platform.closeRequested();
    const Shown atOnce = shownBy(platform);
    ASSERT_EQ(atOnce.width, 1344);
    ASSERT_EQ(atOnce.height, 960);
    EXPECT_EQ(pixelsUnlike(atOnce, before, 4), 0) << "the last frame, enlarged 4 times";

    // The pointer is read at the new factor: the window's pixel (400, 200) is logical (200, 100).
    platform.movePointer(400, 200);
    EXPECT_EQ(platform.pointerX(), 200);
    EXPECT_EQ(platform.pointerY(), 100);
    ASSERT_TRUE(editor::runFrame(platform, state));
    const Shown next = shownBy(platform);
    EXPECT_EQ(next.width, 1344);
    EXPECT_NE(next.pixels, atOnce.pixels) << "the preview moved with the pointer";

    platform.changeDesktopScale(96);
    platform.closeRequested();
    EXPECT_EQ(shownBy(platform).width, 672);
    editor::shutDown(state);
}

}  // namespace
}  // namespace blockedit::platform
