// SPDX-License-Identifier: MIT
// The portable canvas: the blend against its written formula, clipping, copying, the drawing
// state and the changed region.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "canvas/blend.h"
#include "canvas/canvas_image.h"
#include "canvas/pixel_canvas.h"

namespace blockedit::canvas {
namespace {

// Checks the canvas pixel by pixel on tiny images whose results can be worked out by hand. The
// blend tests call blendPixel alone and compare it with the formula in floating point or with
// fixed values; the others go through a canvas that starts at 4 x 3 and read single pixels back as
// 0xAARRGGBB. Each of those tests gets a fresh canvas, which copies until told otherwise, so a
// test that wants blending sets the mode first.
constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t green = 0xFF00FF00;
constexpr std::uint32_t blue = 0xFF0000FF;

// Nothing is masked, so each argument must be at most 255 or it spills into the channel above.
std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The formula in real numbers, rounded down.
std::uint32_t roundedDown(double value) { return static_cast<std::uint32_t>(std::floor(value)); }

TEST(Blend, EqualsTheFormulaInRealNumbersForEveryAlpha) {
    for (std::uint32_t sourceAlpha : {0u, 1u, 128u, 254u, 255u}) {
        // The counter is wider than a byte because a byte would wrap from 255 to 0 and the loop
        // would not end.
        for (std::uint32_t global = 0; global <= 255; ++global) {
            // Rounding happens twice, here and again in the mix. Source alpha 128 at global 127
            // gives 16256 / 255 = 63.7, so 63; mixing 200 over 0 then gives 200 * 63 / 255 = 49.4,
            // so 49.
            const std::uint32_t a = roundedDown(sourceAlpha * global / 255.0);
            for (std::uint32_t s : {0u, 1u, 77u, 200u, 255u}) {
                for (std::uint32_t t : {0u, 3u, 128u, 255u}) {
                    const std::uint32_t blended =
                        blendPixel(argb(sourceAlpha, s, 255 - s, s / 2), argb(255, t, t / 3, 255 - t),
                                   static_cast<std::uint8_t>(global));
                    const auto mix = [&](std::uint32_t from, std::uint32_t to) {
                        return roundedDown((from * a + to * (255 - a)) / 255.0);
                    };
                    ASSERT_EQ(blended, argb(255, mix(s, t), mix(255 - s, t / 3), mix(s / 2, 255 - t)))
                        << "source alpha " << sourceAlpha << ", global " << global << ", s " << s << ", t " << t;
                }
            }
        }
    }
}

TEST(Blend, FullAlphaGivesTheSourceAndNoAlphaKeepsTheTarget) {
    EXPECT_EQ(blendPixel(argb(255, 1, 2, 3), argb(255, 9, 9, 9), 255), argb(255, 1, 2, 3));
    EXPECT_EQ(blendPixel(argb(255, 1, 2, 3), argb(255, 9, 9, 9), 0), argb(255, 9, 9, 9));
    // A transparent source leaves the target whole, its alpha of 40 included.
    EXPECT_EQ(blendPixel(argb(0, 1, 2, 3), argb(40, 9, 9, 9), 255), argb(40, 9, 9, 9));
    // Over a transparent target the alpha is the source's.
    EXPECT_EQ(blendPixel(argb(255, 200, 100, 0), argb(0, 0, 0, 0), 127) >> 24, 127u);
}

// A 2 x 2 image: red, green on top; a transparent pixel and a half-transparent red below.
std::shared_ptr<CanvasImage> testImage() {
    // The transparent pixel has the colour 9, 9, 9 so that a copied one can be told from untouched
    // black canvas.
    assets::RgbaImage rgba{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 9, 9, 9, 0, 255, 0, 0, 128}};
    return std::make_shared<CanvasImage>(rgba);
}

class PixelCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { canvas.setLogicalResolution(4, 3); }
    PixelCanvas canvas;
    std::shared_ptr<CanvasImage> image = testImage();
    // An opaque blue row as wide as the canvas.
    std::shared_ptr<CanvasImage> blueCanvasImage =
        std::make_shared<CanvasImage>(assets::RgbaImage::filled(4, 1, assets::Rgba::opaque(0x0000FF)));
};

TEST_F(PixelCanvasTest, StartsBlackAndClearsToBlack) {
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.pixel(x, y), black);
    canvas.drawImageAt(*image, 0, 0, 0);
    canvas.clearCanvas();
    EXPECT_EQ(canvas.pixel(0, 0), black);
}

TEST_F(PixelCanvasTest, CopyingWritesEveryPixelAsItIsAtAnyAlpha) {
    canvas.setGlobalAlpha(0.5f);
    canvas.drawImageAt(*image, 1, 1, 0);
    EXPECT_EQ(canvas.pixel(1, 1), red);
    EXPECT_EQ(canvas.pixel(2, 1), green);
    // A copy writes the alpha as well, so the canvas can hold pixels that are not opaque.
    EXPECT_EQ(canvas.pixel(1, 2), argb(0, 9, 9, 9));
    EXPECT_EQ(canvas.pixel(2, 2), argb(128, 255, 0, 0));
    EXPECT_EQ(canvas.pixel(0, 0), black);
}

TEST_F(PixelCanvasTest, BlendingSkipsTransparentPixelsAndBlendsTheRestAtTheGlobalAlpha) {
    canvas.setBlendMode(platform::blendModeAlpha);
    canvas.drawImageAt(*image, 0, 0, 0);
    EXPECT_EQ(canvas.pixel(0, 0), red);
    EXPECT_EQ(canvas.pixel(0, 1), black);
    EXPECT_EQ(canvas.pixel(1, 1), blendPixel(argb(128, 255, 0, 0), black, 255));
    canvas.setGlobalAlpha(0.5f);  // the byte 127
    // One column to the left, so the image's green top right pixel lands on column 0.
    canvas.drawImageAt(*image, -1, 0, 0);
    EXPECT_EQ(canvas.pixel(0, 0), blendPixel(green, red, 127));  // green over the red of the first draw
    // Red is 255 * (255 - 127) / 255 = 128 and green is 255 * 127 / 255 = 127.
    EXPECT_EQ(canvas.pixel(0, 0), argb(255, 128, 127, 0));
}

TEST_F(PixelCanvasTest, AnOpaqueOrTransparentImageAtFullAlphaLeavesItsTransparentPixelsClippedOrNot) {
    // red, transparent, green, green: what a block image holds, pixel by pixel
    const auto stripe = std::make_shared<CanvasImage>(
        assets::RgbaImage{4, 1, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255}});
    // The cases below are about images whose alphas are all 0 or 255; this makes sure the stripe
    // counts as one.
    ASSERT_TRUE(stripe->opaqueOrTransparent());
    canvas.setBlendMode(platform::blendModeAlpha);
    const struct {
        int x;
        std::uint32_t expected[4];  // canvas row 0 afterwards, over a blue canvas
    } cases[] = {
        {0, {red, blue, green, green}}, {-1, {blue, green, green, blue}}, {-2, {green, green, blue, blue}},
        {2, {blue, blue, red, blue}},   {1, {blue, red, blue, green}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x);
        canvas.setGlobalAlpha(1.0f);
        // The row is painted blue again because nothing clears the canvas between cases.
        canvas.drawImageAt(*blueCanvasImage, 0, 0, 0);
        // At -1 the red pixel is cut off, the transparent one leaves column 0 blue, the greens
        // fall on columns 1 and 2, and column 3 is not reached.
        canvas.drawImageAt(*stripe, static_cast<float>(c.x), 0, 0);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.pixel(x, 0), c.expected[x]) << "column " << x;
    }
}

TEST_F(PixelCanvasTest, DrawsAtTheFloorOfItsPointAndClipsAtEveryEdge) {
    const struct {
        float x, y;
        std::uint32_t topLeft, bottomRight;  // canvas (0, 0) and (3, 2) afterwards
    } cases[] = {
        {0.9f, 0.9f, red, black},
        {-0.5f, -0.5f, argb(128, 255, 0, 0), black},  // floor(-0.5) = -1: only the image's last pixel
        {3, 2, black, red},
        {-2, 0, black, black},             // wholly off the left
        {1e30f, -1e30f, black, black},     // far off, no overflow
        {std::nanf(""), 2, black, black},  // NaN counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y);
        // Without the clear, a case that expects black could see the draw before it.
        canvas.clearCanvas();
        canvas.drawImageAt(*image, c.x, c.y, 0);
        EXPECT_EQ(canvas.pixel(0, 0), c.topLeft);
        EXPECT_EQ(canvas.pixel(3, 2), c.bottomRight);
    }
}

TEST_F(PixelCanvasTest, AnImageOfAnotherKindIsNotDrawn) {
    // drawImageAt accepts any platform::Image, so one that has a size but is not a CanvasImage
    // must be ignored, not read as if it were.
    struct Foreign final : platform::Image {
        int width() const override { return 2; }
        int height() const override { return 2; }
    } foreign;
    canvas.drawImageAt(foreign, 0, 0, 0);
    EXPECT_EQ(canvas.pixel(0, 0), black);
}

TEST_F(PixelCanvasTest, TheChangedRegionIsTheWholeCanvasFirstThenWhatChanged) {
    EXPECT_EQ(canvas.takeChangedRegion(), (PixelRect{0, 0, 4, 3}));
    // Taking the region empties it, so a second take with no draw between gives the empty
    // rectangle.
    EXPECT_EQ(canvas.takeChangedRegion(), (PixelRect{}));
    canvas.drawImageAt(*image, 2, 1, 0);
    EXPECT_EQ(canvas.takeChangedRegion(), (PixelRect{2, 1, 2, 2}));
    // A new size counts every pixel as changed, whatever was taken before.
    canvas.setLogicalResolution(5, 5);
    EXPECT_EQ(canvas.takeChangedRegion(), (PixelRect{0, 0, 5, 5}));
}

TEST_F(PixelCanvasTest, ResetGivesAWindowsFirstState) {
    canvas.setBlendMode(platform::blendModeAlpha);
    canvas.setGlobalAlpha(0.0f);
    canvas.reset(6, 2);
    EXPECT_EQ(canvas.width(), 6);
    EXPECT_EQ(canvas.height(), 2);
    canvas.drawImageAt(*image, 0, 0, 0);
    // The image's transparent pixel tells the two modes apart: blending would leave black here.
    EXPECT_EQ(canvas.pixel(0, 1), argb(0, 9, 9, 9));  // copying again, at full alpha
}

TEST_F(PixelCanvasTest, LoadsEmbeddedImagesByNameOnly) {
    const platform::ImageRef wall = canvas.loadEmbeddedImage("block.png", 1);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->width(), 24);
    EXPECT_EQ(canvas.loadEmbeddedImage("Block.png", 1), nullptr);
}

}  // namespace
}  // namespace blockedit::canvas
