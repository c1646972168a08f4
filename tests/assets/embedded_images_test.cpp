// SPDX-License-Identifier: MIT
// Every embedded block image decodes, through the product's loader, to exactly what its rule
// draws.
#include "assets/embedded_images.h"
#include "assets/block_image_oracle.h"
#include "assets/load_embedded_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace blockedit::assets {

namespace {

// Checks the embedded block images against an oracle's per-pixel rule and then against fixed
// numbers that do not come from that rule. The parameterised test finds the raw bytes, decodes
// them through the loader and compares the size, and only then hands the pixels to the two
// helpers. The remaining tests compare the whole set of names, try names that are slightly off,
// and measure the checkerboards from colours sampled in the image itself.
int countPixels(const RgbaImage& image, Rgba colour) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) count += image.at(x, y) == colour ? 1 : 0;
    return count;
}

// Asks the oracle for the one or two colours allowed at each pixel. The first eight mismatches are
// reported singly and later ones only counted, so a 24 by 24 image that is wrong throughout gives
// eight messages and a total of 576.
void expectPixelsFollowTheRule(const RgbaImage& image, const ExpectedBlockImage& expected) {
    constexpr int reportedMismatches = 8;
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const AllowedColours allowed = expectedColours(expected, x, y);
            const Rgba actual = image.at(x, y);
            if (allowed.allows(actual)) continue;
            if (++mismatches <= reportedMismatches)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << testing::PrintToString(allowed.first)
                              << (allowed.first == allowed.second ? ""
                                                                  : " or " + testing::PrintToString(allowed.second))
                              << ", actual " << testing::PrintToString(actual);
        }
    EXPECT_EQ(mismatches, 0) << "pixels that break the rule";
}

// Counts and positions stated for each kind of image, checked apart from the per-pixel rule.
void expectFixedCounts(const RgbaImage& image, const ExpectedBlockImage& expected) {
    const int white = countPixels(image, expectedWhite);
    const int transparent = countPixels(image, expectedTransparent);
    switch (expected.kind) {
        case BlockImageKind::SizedBlock:
            // The total of two and the two positions below together fix where every white pixel of
            // this kind lies.
            EXPECT_EQ(white, 2);
            EXPECT_EQ(image.at(image.width - 2, 1), expectedWhite);
            EXPECT_EQ(image.at(1, image.height - 2), expectedWhite);
            EXPECT_EQ(transparent, 12);
            break;
        case BlockImageKind::ArrowTile:
            EXPECT_EQ(white, 34);
            EXPECT_EQ(transparent, 12);
            break;
        case BlockImageKind::Flower:
            // The five counts for this kind add up to 576, the area of a 24 by 24 image, so at
            // that size no pixel is left for a sixth colour.
            EXPECT_EQ(countPixels(image, expected.colours.main), 200);
            EXPECT_EQ(countPixels(image, expected.colours.light), 284);
            EXPECT_EQ(transparent, 48);
            EXPECT_EQ(white, 12);
            EXPECT_EQ(countPixels(image, expected.colours.centre), 32);
            // Walking the left half is enough, as each pixel is compared with its mirror: at width
            // 24, x 0 with 23 and x 11 with 12.
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width / 2; ++x)
                    EXPECT_EQ(image.at(x, y), image.at(image.width - 1 - x, y))
                        << "not symmetric at (" << x << ", " << y << ")";
            break;
        case BlockImageKind::WallBlock: EXPECT_EQ(transparent, 0); break;
    }
}

class EmbeddedBlockImage : public testing::TestWithParam<ExpectedBlockImage> {};

TEST_P(EmbeddedBlockImage, DecodesToItsRule) {
    const ExpectedBlockImage& expected = GetParam();
    const std::span<const std::uint8_t> file = findEmbeddedImage(expected.fileName);
    ASSERT_FALSE(file.empty()) << expected.fileName << " is not embedded";
    const std::optional<RgbaImage> image = loadEmbeddedImagePixels(expected.fileName);
    ASSERT_TRUE(image.has_value()) << expected.fileName << " does not decode";
    // A wrong size ends the test here, since the rule and the positions checked below hold only
    // for the expected size.
    ASSERT_EQ(image->width, expected.pixelWidth());
    ASSERT_EQ(image->height, expected.pixelHeight());
    expectPixelsFollowTheRule(*image, expected);
    expectFixedCounts(*image, expected);
}

INSTANTIATE_TEST_SUITE_P(AllBlockImages, EmbeddedBlockImage, testing::ValuesIn(expectedBlockImages()),
                         [](const testing::TestParamInfo<ExpectedBlockImage>& info) { return testNameOf(info.param); });

TEST(EmbeddedBlockImages, AreExactlyTheBlockImages) {
    std::vector<std::string> expected;
    for (const ExpectedBlockImage& image : expectedBlockImages()) expected.push_back(image.fileName);
    std::vector<std::string> embedded;
    for (std::string_view name : embeddedImageNames()) embedded.emplace_back(name);
    // Order does not matter, but a name doubled in just one list still makes them differ.
    std::sort(expected.begin(), expected.end());
    std::sort(embedded.begin(), embedded.end());
    // Catches an image dropped from both lists at once, which comparing them with each other would
    // miss.
    ASSERT_EQ(expected.size(), 37u);
    EXPECT_EQ(embedded, expected);
}

TEST(EmbeddedBlockImages, AreFoundOnlyByTheirExactName) {
    for (const char* name : {"", "1X1.png", "redleft.png", "1x1", "1x1.PNG", " 1x1.png", "1x1.png ", "1x10.png",
                             "images/1x1.png", "x1.png"}) {
        // The quotes make a leading or trailing space visible in the failure message.
        SCOPED_TRACE(testing::Message() << "name \"" << name << "\"");
        EXPECT_TRUE(findEmbeddedImage(name).empty());
        EXPECT_FALSE(loadEmbeddedImagePixels(name).has_value());
    }
}

// The squares are counted here from the file names' sizes, apart from the ring arithmetic above.
TEST(EmbeddedBlockImages, CheckerboardsHaveFourSquaresPerCellLessTheFrame) {
    struct Checkerboard {
        const char* fileName;
        int columns, rows;
    };
    for (const Checkerboard& board : {Checkerboard{"2x2.png", 4, 4}, Checkerboard{"3x2.png", 8, 4},
                                      Checkerboard{"2x3.png", 4, 8}, Checkerboard{"3x3.png", 8, 8}}) {
        SCOPED_TRACE(board.fileName);
        const std::optional<RgbaImage> image = loadEmbeddedImagePixels(board.fileName);
        ASSERT_TRUE(image.has_value());
        // Both colours are sampled from the image, so they must differ for the square checks below
        // to mean anything.
        const Rgba light = image->at(12, 12);
        const Rgba main = image->at(11, 12);  // ring 11, just outside the board
        EXPECT_NE(light, main);
        // The first pixel past the right edge, x 36 for 4 columns. The column and row counts are
        // even, so a pattern that ran on would be light here and below the board.
        EXPECT_EQ(image->at(12 + 6 * board.columns, 12), main);
        EXPECT_EQ(image->at(12, 12 + 6 * board.rows), main);
        // Squares are 6 pixels wide and start at 12: square (1, 0) covers x 18 to 23 and has an
        // odd sum, so it is main.
        for (int row = 0; row < board.rows; ++row)
            for (int column = 0; column < board.columns; ++column)
                for (int y = 12 + 6 * row; y < 18 + 6 * row; ++y)
                    for (int x = 12 + 6 * column; x < 18 + 6 * column; ++x)
                        ASSERT_EQ(image->at(x, y), (row + column) % 2 == 0 ? light : main)
                            << "square (" << column << ", " << row << ") at pixel (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace blockedit::assets
