// SPDX-License-Identifier: MIT
// The SDL drawing path without an X server (SDL's dummy video driver): pixels read back from the
// window surface after a real frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "assets/load_embedded_image.h"
#include "canvas/blend.h"
#include "canvas/global_alpha.h"
#include "editor/block.h"
#include "editor/block_descriptor.h"
#include "editor/editor.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/virtual_keys.h"

namespace blockedit::platform {
namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The window surface of the one SDL window this process has open: the pixels as last presented.
SDL_Surface* openWindowSurface() {
    // Window ids count up from 1 over the process's life; each test closes its window again.
    constexpr Uint32 idsTried = 1000;
    for (Uint32 id = 1; id <= idsTried; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowSurface(window);
    }
    return nullptr;
}

std::uint32_t argbOf(const Rgb& c) {
    return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b);
}
Rgb rgbOf(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(platform.initialise(), "");
        ASSERT_TRUE(editor::startUp(platform, state));
    }
    void TearDown() override { editor::shutDown(state); }

    Rgb windowPixel(int x, int y) const {
        SDL_Surface* surface = openWindowSurface();
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
        std::uint8_t r, g, b;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return {r, g, b};
    }
    static Rgb imagePixel(const assets::RgbaImage& image, int u, int v) {
        const std::uint8_t* p = &image.pixels[(v * image.width + u) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool isTransparent(const assets::RgbaImage& image, int u, int v) {
        return image.pixels[(v * image.width + u) * 4 + 3] == 0;
    }
    static assets::RgbaImage decoded(const char* name) { return *assets::loadEmbeddedImagePixels(name); }

    SdlPlatform platform;
    editor::EditorState state;
};

TEST_F(RenderTest, AFrameShowsBlocksAndTheBlendedPreviewEnlargedTwice) {
    editor::TBlockDescriptor::loadBlock(54, 0, 0);                  // 2x2 sized block
    editor::TBlockDescriptor::loadBlock(10, 13, 9);                 // wall block in the last cell
    state.currentDescriptor = editor::TBlockDescriptor::getId(16);  // 1x1 preview at the pointer, (0, 0)
    ASSERT_TRUE(editor::runFrame(platform, state));

    // Every canvas pixel fills exactly a 2 x 2 block of window pixels.
    for (int y = 0; y < 480; y += 2) {
        for (int x = 0; x < 672; x += 2) {
            const Rgb p = windowPixel(x, y);
            ASSERT_EQ(windowPixel(x + 1, y), p) << x << "," << y;
            ASSERT_EQ(windowPixel(x, y + 1), p) << x << "," << y;
            ASSERT_EQ(windowPixel(x + 1, y + 1), p) << x << "," << y;
        }
    }

    // The wall block is anchored at its cell's top-left corner and reaches the window's last pixel.
    const assets::RgbaImage wall = decoded("block.png");
    for (int v = 0; v < 24; ++v) {
        for (int u = 0; u < 24; ++u) {
            ASSERT_EQ(windowPixel(13 * 48 + 2 * u, 9 * 48 + 2 * v), imagePixel(wall, u, v)) << u << "," << v;
        }
    }
    EXPECT_EQ(windowPixel(671, 479), (Rgb{0x3E, 0x48, 0x83}));
    EXPECT_EQ(windowPixel(13 * 48 - 1, 9 * 48 - 1), (Rgb{0, 0, 0}));

    // The preview's transparent corner notches show the block beneath exactly; its opaque pixels
    // are blended at the pulse alpha, exactly as the canvas's blend says.
    const assets::RgbaImage preview = decoded("1x1.png");
    const assets::RgbaImage beneath = decoded("2x2.png");
    const std::uint8_t alpha = canvas::globalAlphaByte(editor::pulseAlpha(3));
    int notchPixels = 0;
    for (int v = 0; v < 24; ++v) {
        for (int u = 0; u < 24; ++u) {
            const Rgb shown = windowPixel(2 * u, 2 * v);
            const Rgb below = isTransparent(beneath, u, v) ? Rgb{0, 0, 0} : imagePixel(beneath, u, v);
            if (isTransparent(preview, u, v)) {
                ++notchPixels;
                EXPECT_EQ(shown, below) << u << "," << v;
                continue;
            }
            EXPECT_EQ(shown, rgbOf(canvas::blendPixel(argbOf(imagePixel(preview, u, v)), argbOf(below), alpha)))
                << u << "," << v;
        }
    }
    EXPECT_EQ(notchPixels, 12);
    // Beyond the preview the 2x2 block shows unblended.
    EXPECT_EQ(windowPixel(2 * 30, 2 * 30), imagePixel(beneath, 30, 30));
}

TEST_F(RenderTest, GlobalAlphaOutsideZeroToOneDrawsLikeItsNearestEnd) {
    const ImageRef wall = platform.loadEmbeddedImage("block.png", 1);
    const assets::RgbaImage pixels = decoded("block.png");
    platform.setGlobalAlpha(1.5f);
    platform.drawImageAt(*wall, 0, 0, 0);
    platform.setGlobalAlpha(-0.2f);
    platform.drawImageAt(*wall, 24, 0, 0);
    platform.setGlobalAlpha(1.0f);
    platform.presentFrame(-1);
    EXPECT_EQ(windowPixel(2 * 5, 2 * 7), imagePixel(pixels, 5, 7));
    EXPECT_EQ(windowPixel(48 + 2 * 5, 2 * 7), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, MovingThePreviewRestoresWhatWasBeneathIt) {
    ASSERT_TRUE(editor::runFrame(platform, state));  // preview at cell (0, 0)
    EXPECT_NE(windowPixel(10, 10), (Rgb{0, 0, 0}));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 2 * 48 + 5;
    motion.motion.y = 2 * 48 + 5;
    SDL_PushEvent(&motion);
    ASSERT_TRUE(editor::runFrame(platform, state));
    EXPECT_EQ(windowPixel(10, 10), (Rgb{0, 0, 0}));
    EXPECT_NE(windowPixel(2 * 48 + 10, 2 * 48 + 10), (Rgb{0, 0, 0}));
}

// SDL events reach the editor's input state with Windows key codes and the editor's buttons.
TEST_F(RenderTest, SdlEventsBecomeKeyPressesButtonsWheelNotchesAndCloseRequests) {
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    key.key.keysym.sym = SDLK_w;
    push(key);
    key.key.repeat = 1;
    push(key);
    SDL_Event ctrl{};
    ctrl.type = SDL_KEYDOWN;
    ctrl.key.keysym.scancode = SDL_SCANCODE_RCTRL;
    ctrl.key.keysym.sym = SDLK_RCTRL;
    push(ctrl);
    EXPECT_EQ(platform.keyPressCount('W'), 1);
    EXPECT_TRUE(platform.isKeyHeld(vk::rightControl));
    EXPECT_FALSE(platform.isKeyHeld(vk::leftControl));

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    push(button);
    EXPECT_TRUE(platform.isButtonHeld(rightButton));
    EXPECT_FALSE(platform.isButtonHeld(middleButton));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    push(wheel);
    EXPECT_EQ(platform.wheelPosition(), -1);
    // A high-resolution wheel's thirds of a notch, away from the user, add up to one.
    wheel.wheel.y = 0;
    wheel.wheel.preciseY = 1.0f / 3;
    push(wheel);
    push(wheel);
    EXPECT_EQ(platform.wheelPosition(), -1);
    push(wheel);
    EXPECT_EQ(platform.wheelPosition(), 0);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    push(close);
    EXPECT_TRUE(platform.closeRequested());
    EXPECT_FALSE(platform.closeRequested());
}

}  // namespace
}  // namespace blockedit::platform
