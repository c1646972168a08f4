// SPDX-License-Identifier: MIT
#include "assets/area_resample.h"
#include "assets/block_image_oracle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace blockedit::assets {
namespace {

// Runs resampleByArea over tiny images whose averages can be worked out by hand and compares every
// output pixel. imageOf builds each source from a list in row order, and the expected pixels are
// listed in the same order. Both lists need at least width times height entries, since they are
// indexed without a check.
RgbaImage imageOf(int width, int height, const std::vector<Rgba>& pixels) {
    RgbaImage image = RgbaImage::filled(width, height, {});
    for (int i = 0; i < width * height; ++i) image.set(i % width, i / width, pixels[static_cast<std::size_t>(i)]);
    return image;
}

struct ResampleCase {
    std::string name;
    int fromWidth, fromHeight;
    std::vector<Rgba> from;
    int toWidth, toHeight;
    std::vector<Rgba> expected;
};

constexpr Rgba black{0, 0, 0, 255};
constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba red{255, 0, 0, 255};
// Has a colour despite alpha 0, so an average that ignored alpha would show a tint.
constexpr Rgba storedTransparent{0x03, 0xBE, 0xFF, 0};

TEST(AreaResample, GivesTheAverageOfWhatEachPixelCovers) {
    // In the alpha case red is 200 * 255 / (255 + 85) = 150, blue is 200 * 85 / 340 = 50, and
    // alpha is the plain mean, 170. From two to three, each result covers two thirds of a source
    // pixel, so the middle one takes a third from each side: (0 + 90) / 2 = 45.
    const std::vector<ResampleCase> cases{
        {"same size keeps every pixel", 2, 1, {red, {10, 200, 30, 100}}, 2, 1, {red, {10, 200, 30, 100}}},
        {"three to one averages", 3, 1, {{30, 0, 0, 255}, {60, 0, 0, 255}, {90, 0, 0, 255}}, 1, 1, {{60, 0, 0, 255}}},
        {"two by two to one rounds half up", 2, 2, {white, black, black, white}, 1, 1, {{128, 128, 128, 255}}},
        {"a transparent pixel's colour does not tint", 2, 1, {red, storedTransparent}, 1, 1, {{255, 0, 0, 128}}},
        {"alpha weights the colours", 2, 1, {{200, 0, 0, 255}, {0, 0, 200, 85}}, 1, 1, {{150, 0, 50, 170}}},
        {"two to three shares the middle",
         2,
         1,
         {black, {90, 0, 0, 255}},
         3,
         1,
         {black, {45, 0, 0, 255}, {90, 0, 0, 255}}},
        {"one to many copies", 1, 1, {red}, 3, 2, {red, red, red, red, red, red}},
        {"fully transparent comes out zero", 1, 1, {storedTransparent}, 2, 1, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"each axis on its own", 2, 1, {black, white}, 1, 2, {{128, 128, 128, 255}, {128, 128, 128, 255}}},
    };
    for (const ResampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage result = resampleByArea(imageOf(c.fromWidth, c.fromHeight, c.from), c.toWidth, c.toHeight);
        // The size is asserted first because the loop below reads pixels by the expected
        // dimensions.
        ASSERT_EQ(result.width, c.toWidth);
        ASSERT_EQ(result.height, c.toHeight);
        for (int i = 0; i < c.toWidth * c.toHeight; ++i)
            EXPECT_EQ(result.at(i % c.toWidth, i / c.toWidth), c.expected[static_cast<std::size_t>(i)])
                << "pixel (" << i % c.toWidth << ", " << i / c.toWidth << ")";
    }
}

}  // namespace
}  // namespace blockedit::assets
