// SPDX-License-Identifier: MIT
#include "assets/app_icon.h"
#include "assets/block_image_oracle.h"
#include "assets/image_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace blockedit::assets {
namespace {

// Checks drawAppIcon in two ways: at its native size pixel by pixel against block images laid out
// two to a row, and at several sizes by comparing mean colours with the native icon. drawBlock
// finds a block's kind by its code and falls back to a default image when none matches. Both tests
// assert dimensions before they go on to compare colours.
RgbaImage drawBlock(std::uint8_t code) {
    const auto kind =
        std::find_if(blockKinds.begin(), blockKinds.end(), [&](const BlockKind& k) { return k.code == code; });
    return kind == blockKinds.end() ? RgbaImage{} : drawImage(*kind);
}

TEST(AppIcon, AtItsOwnSizeShowsItsFourBlocksAsTheirRulesDrawThem) {
    const RgbaImage icon = drawAppIcon(appIconNativeSize);
    constexpr int cell = appIconNativeSize / 2;
    for (std::size_t i = 0; i < appIconBlocks.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(appIconBlocks[i]));
        const RgbaImage block = drawBlock(appIconBlocks[i]);
        ASSERT_EQ(block.width, cell);
        ASSERT_EQ(block.height, cell);
        // Blocks run row by row: index 2 gives column 0 and row 1, so left is 0 and top is one
        // cell.
        const int left = static_cast<int>(i % 2) * cell, top = static_cast<int>(i / 2) * cell;
        int mismatches = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                // A block's transparent pixels may keep a colour, while the icon must hold Rgba{}
                // there.
                const Rgba expected = block.at(x, y).a == 0 ? Rgba{} : block.at(x, y);
                // The count rises only on a mismatch and restarts for each block, so at most four
                // pixels per block are printed.
                if (icon.at(left + x, top + y) != expected && ++mismatches <= 4)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the block: expected "
                                  << testing::PrintToString(expected) << ", saw "
                                  << testing::PrintToString(icon.at(left + x, top + y));
            }
    }
}

// Resizing by area keeps the icon's overall colour: a wrong weight or a lost row shows here.
std::array<double, 4> premultipliedMean(const RgbaImage& image) {
    std::array<double, 4> sum{};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            // Weighting by alpha keeps hidden colours out of the mean: 200 at alpha 51 adds 40,
            // and at alpha 0 nothing.
            sum[0] += p.r * p.a / 255.0;
            sum[1] += p.g * p.a / 255.0;
            sum[2] += p.b * p.a / 255.0;
            sum[3] += p.a;
        }
    for (double& channel : sum) channel /= image.width * image.height;
    return sum;
}

TEST(AppIcon, KeepsItsOverallColourAtEverySize) {
    const std::array<double, 4> native = premultipliedMean(drawAppIcon(appIconNativeSize));
    for (const int size : {16, 32, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const RgbaImage icon = drawAppIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const std::array<double, 4> mean = premultipliedMean(icon);
        // One step out of 255 leaves room for resized pixels being rounded to whole channel
        // values.
        for (std::size_t channel = 0; channel < mean.size(); ++channel)
            EXPECT_NEAR(mean[channel], native[channel], 1.0) << "channel " << channel;
    }
}

}  // namespace
}  // namespace blockedit::assets
