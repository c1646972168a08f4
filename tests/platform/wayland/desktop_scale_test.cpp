// SPDX-License-Identifier: MIT
// The desktop's scale as compositors report it, and the window's sizes and pointer that follow.
#include "platform/wayland/desktop_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace blockedit::platform {
namespace {

// Checks how the desktop's scale is worked out from compositor reports, then how that scale sets
// the window's shown size and maps the pointer back to buffer pixels. The scale comes from a table
// run as one test per row. The size and pointer tests take plain numbers, so each step can fail on
// its own.
struct ScaleCase {
    const char* name;
    // Scale in 120ths: 150 / 120 = 1.25, which overrides the outputs. With no value, or with 0,
    // the outputs decide.
    std::optional<int> preferred120ths;
    // Each holds the mode's size, the logical size and the whole scale. Differing sizes give the
    // ratio, 1920 / 1280 = 1.5 despite a whole scale of 2; equal sizes or a zero logical size
    // leave the whole scale.
    std::vector<OutputDescription> outputs;
    double scale;
};

// sway 1.7 at 150 % says wl_output.scale 2 and a logical 1280 x 720 for 1920 x 1080; mutter 43 in
// its default mode keeps the logical size the mode's and says the whole scale alone.
const ScaleCase scaleCases[] = {
    {"no_outputs", std::nullopt, {}, 1},
    {"whole_scale_1", std::nullopt, {{{1920, 1080}, {1920, 1080}, 1}}, 1},
    {"sway_at_150_percent", std::nullopt, {{{1920, 1080}, {1280, 720}, 2}}, 1.5},
    {"sway_at_200_percent", std::nullopt, {{{1920, 1080}, {960, 540}, 2}}, 2},
    {"mutter_whole_scale_2", std::nullopt, {{{3840, 2160}, {3840, 2160}, 2}}, 2},
    {"no_logical_size", std::nullopt, {{{3840, 2160}, {0, 0}, 3}}, 3},
    {"largest_of_two_outputs", std::nullopt, {{{1920, 1080}, {1920, 1080}, 1}, {{2880, 1800}, {1920, 1200}, 2}}, 1.5},
    {"fractional_protocol_wins", 150, {{{1920, 1080}, {960, 540}, 2}}, 1.25},
    {"fractional_of_zero_ignored", 0, {{{1920, 1080}, {960, 540}, 2}}, 2},
};

class WindowScaleOf : public testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScaleOf, Outputs) {
    const ScaleCase& row = GetParam();
    EXPECT_DOUBLE_EQ(windowScale(row.preferred120ths, row.outputs), row.scale);
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Compositors, WindowScaleOf, testing::ValuesIn(scaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(WindowScale, NamesTheOutputThatGaveIt) {
    const std::vector<OutputDescription> outputs{{{1920, 1080}, {1920, 1080}, 1}, {{3840, 2160}, {1920, 1080}, 2}};
    const OutputDescription* largest = nullptr;
    EXPECT_DOUBLE_EQ(windowScale(std::nullopt, outputs, &largest), 2);
    // Compares addresses: the result points into the caller's vector and is valid only while that
    // vector is unchanged.
    EXPECT_EQ(largest, &outputs[1]);
}

TEST(ShownSize, OneBufferPixelPerScreenPixelWhereItDivides) {
    EXPECT_EQ(shownSize({672, 480}, 1), (PixelSize{672, 480}));
    EXPECT_EQ(shownSize({1008, 720}, 1.5), (PixelSize{672, 480}));
    EXPECT_EQ(shownSize({1344, 960}, 2), (PixelSize{672, 480}));
    EXPECT_EQ(shownSize({2016, 1440}, 3), (PixelSize{672, 480}));
    // 125 % keeps the factor 2: 672 / 1.25 = 537.6, the nearest is 538.
    EXPECT_EQ(shownSize({672, 480}, 1.25), (PixelSize{538, 384}));
    // A scale of 0 leaves the size as it is instead of dividing by it.
    EXPECT_EQ(shownSize({672, 480}, 0), (PixelSize{672, 480}));
}

TEST(BufferCoordinate, MapsLogicalPixelsToBufferPixels) {
    struct Row {
        double surface;
        int buffer, shown, expected;
    };
    // The result is surface * buffer / shown rounded down, not towards zero: 0.67 * 1.5 = 1.005
    // gives 1, and -0.1 * 1.5 = -0.15 gives -1, so a pointer just outside the left edge does not
    // read as pixel 0. Nothing is clamped, as 672 gives 1008, and a shown size of 0 gives 0.
    const Row rows[] = {
        {0, 1008, 672, 0},       {0.5, 1008, 672, 0},     {0.67, 1008, 672, 1},  {671.9, 1008, 672, 1007},
        {672, 1008, 672, 1008},  {-0.1, 1008, 672, -1},   {-40, 1344, 672, -80}, {360.33, 1008, 672, 540},
        {537.9, 672, 538, 671},  {100, 672, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.surface << " of " << row.shown << " shown for " << row.buffer);
        EXPECT_EQ(bufferCoordinate(row.surface, row.buffer, row.shown), row.expected);
    }
}

}  // namespace
}  // namespace blockedit::platform
