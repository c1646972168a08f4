// SPDX-License-Identifier: MIT
// The portable canvas against the SDL blitter that drew the editor's frames before it: the same
// draws give the same pixels, within 1 per channel where the translucent preview's rounding
// differs, and exactly wherever nothing is translucent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/load_embedded_image.h"
#include "canvas/global_alpha.h"
#include "canvas/pixel_canvas.h"
#include "platform/canvas.h"

namespace blockedit::canvas {
namespace {

// Draws the same list of images twice, once through SDL surfaces and once through PixelCanvas, and
// compares the two frames value by value. Both paths start from opaque black, blend by alpha and
// return the pixels row by row from the top as 0xAARRGGBB, so equal indexes mean the same point.
// The SDL path turns the float alpha into a byte with globalAlphaByte, while the canvas is given
// the float itself. Each case carries the largest difference per channel that it allows.
constexpr int width = 336, height = 240;

struct Draw {
    const char* image;
    int x, y;
    float alpha;
};

struct Case {
    const char* name;
    std::vector<Draw> draws;
    int allowedDifference;
};

// The frame as SDL drew it: images converted to the canvas's format, blended with SDL's alpha
// blend mode at the global alpha as the surface's alpha modulation.
std::vector<std::uint32_t> drawnBySdl(const std::vector<Draw>& draws) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    for (const Draw& draw : draws) {
        assets::RgbaImage decoded = *assets::loadEmbeddedImagePixels(draw.image);
        // This surface points into decoded without copying, so decoded has to outlive it; the
        // conversion below makes pixels of its own.
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(decoded.pixels.data(), decoded.width, decoded.height, 32,
                                                               decoded.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* image = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(image, globalAlphaByte(draw.alpha));
        // SDL ignores the width and height of the target rectangle and writes the clipped one back
        // into it, so each draw gets its own.
        SDL_Rect at{draw.x, draw.y, 0, 0};
        SDL_BlitSurface(image, nullptr, canvas, &at);
        SDL_FreeSurface(image);
        SDL_FreeSurface(view);
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // The pitch is the row length in bytes and may exceed width * 4, so each row is found
        // through it.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(canvas->pixels) +
                                                                 y * canvas->pitch);
        std::copy(row, row + width, pixels.begin() + y * width);
    }
    SDL_FreeSurface(canvas);
    return pixels;
}

std::vector<std::uint32_t> drawnByCanvas(const std::vector<Draw>& draws) {
    PixelCanvas canvas;
    canvas.setLogicalResolution(width, height);
    canvas.setBlendMode(platform::blendModeAlpha);
    for (const Draw& draw : draws) {
        canvas.setGlobalAlpha(draw.alpha);
        canvas.drawImageAt(*canvas.loadEmbeddedImage(draw.image, 1), static_cast<float>(draw.x),
                           static_cast<float>(draw.y), 0);
    }
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(canvas.pixel(x, y));
    return pixels;
}

int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    // The alpha byte is left out. The channels become int before subtracting because unsigned
    // values would wrap below zero: 0x30 against 0x32 must give 2.
    for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

TEST(CanvasAgainstSdl, NamedFramesMatchTheSdlBlitter) {
    // At (312, 216) the canvas has 336 - 312 = 24 columns and 240 - 216 = 24 rows left, so most of
    // the 9x1 image is clipped.
    const Case cases[] = {
        {"opaque blocks side by side and past the bottom right edge",
         {{"block.png", 0, 0, 1.0f}, {"2x2.png", 24, 0, 1.0f}, {"9x1.png", 312, 216, 1.0f}},
         0},
        {"the wall preview over black at the pulse's lowest, middle and highest alpha",
         {{"block.png", 0, 0, 0.35f}, {"block.png", 24, 0, 0.5f}, {"block.png", 48, 0, 0.65f}},
         1},
        {"an arrow preview over a 2x2 block, its notches over the block",
         {{"2x2.png", 48, 48, 1.0f}, {"redLeft.png", 48, 48, 0.42f}, {"1x1.png", 72, 72, 0.58f}},
         1},
        {"a flower preview over the wall block", {{"block.png", 96, 96, 1.0f}, {"blueFlower.png", 96, 96, 0.5f}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> sdl = drawnBySdl(c.draws);
        const std::vector<std::uint32_t> canvas = drawnByCanvas(c.draws);
        // One maximum is kept for the whole frame, so a failing case reports once and not for each
        // of 80640 pixels.
        int largest = 0;
        for (std::size_t i = 0; i < sdl.size(); ++i)
            largest = std::max(largest, largestChannelDifference(sdl[i], canvas[i]));
        EXPECT_LE(largest, c.allowedDifference);
    }
}

}  // namespace
}  // namespace blockedit::canvas
