// SPDX-License-Identifier: MIT
// The window's properties in the byte and word layout that ICCCM and the EWMH give them.
#include "platform/x11/window_properties.h"

#include <gtest/gtest.h>

#include <vector>

#include "assets/app_icon.h"

namespace blockedit::platform {
namespace {

TEST(WindowProperties, ClassIsInstanceAndClassEachEndingInAZeroByte) {
    using namespace std::string_literals;
    EXPECT_EQ(windowClassProperty("blockedit", "Blockedit"), "blockedit\0Blockedit\0"s);
}

TEST(WindowProperties, OnlyAsciiTitlesGoAsLatin1Strings) {
    EXPECT_TRUE(titleFitsString("blockedit"));
    EXPECT_TRUE(titleFitsString("*my level 7.lvl - blockedit"));
    EXPECT_TRUE(titleFitsString(""));
    EXPECT_FALSE(titleFitsString("level 12.lvl \u2014 blockedit"));
    EXPECT_FALSE(titleFitsString("niveau \u00e9.lvl"));  // Latin-1 could hold it, but not as these UTF-8 bytes
}

TEST(WindowProperties, SizeHintsFixTheSizeAndSayThePlaceIsTheProgramsChoice) {
    const auto hints = fixedSizeHints(304, 272, {672, 480});
    // USPosition | PSize | PMinSize | PMaxSize, then x, y, width, height, minimum and maximum.
    const std::array<std::uint32_t, 18> expected{0x39, 304, 272, 672, 480, 672, 480, 672, 480};
    EXPECT_EQ(hints, expected);
}

TEST(WindowProperties, HintsTakeTheKeyboardAndOpenNormal) {
    // InputHint | StateHint, input, NormalState; no icon pixmap, window or group.
    const std::array<std::uint32_t, 9> expected{3, 1, 1};
    EXPECT_EQ(normalStateHints(), expected);
}

TEST(WindowProperties, IconHoldsEachImageAsSizeThenArgbRowsFromTheTop) {
    const assets::RgbaImage twoByOne{2, 1, {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xFF}};
    const assets::RgbaImage oneByTwo{1, 2, {1, 2, 3, 0, 4, 5, 6, 7}};
    const std::vector<std::uint32_t> expected{2, 1, 0x44112233, 0xFFAABBCC, 1, 2, 0x00010203, 0x07040506};
    EXPECT_EQ(iconProperty(std::vector{twoByOne, oneByTwo}), expected);
}

TEST(WindowProperties, IconOfTheDrawnSizesHasEveryOneOfThem) {
    const std::vector<assets::RgbaImage> icons{assets::drawAppIcon(16), assets::drawAppIcon(64)};
    const std::vector<std::uint32_t> words = iconProperty(icons);
    ASSERT_EQ(words.size(), 2 + 16u * 16 + 2 + 64u * 64);
    EXPECT_EQ(words[0], 16u);
    EXPECT_EQ(words[2 + 16 * 16], 64u);
    EXPECT_EQ(words[2 + 16 * 16 + 1], 64u);
    // A corner pixel of the 64-pixel image, as the image holds it.
    const std::uint8_t* rgba = &icons[1].pixels[0];
    EXPECT_EQ(words[2 + 16 * 16 + 2], std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
                                          std::uint32_t{rgba[1]} << 8 | rgba[2]);
}

}  // namespace
}  // namespace blockedit::platform
