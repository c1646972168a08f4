// SPDX-License-Identifier: MIT
// The window's whole factor from the desktop's scale and the work area, and the pointer mapped
// back into the logical window.
#include "platform/window_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace blockedit::platform {
namespace {

constexpr PixelSize canvas{336, 240};
constexpr PixelSize noFrame{0, 0};
constexpr PixelSize frame{16, 39};  // a title bar and borders
constexpr PixelSize hugeArea{100000, 100000};

TEST(WindowFactor, IsTheWholeNumberNearestTwiceTheScaleWithHalvesDown) {
    const struct {
        double dpi;
        int factor;
    } rows[] = {
        {96, 2},   // 100 %
        {120, 2},  // 125 %: 2.5 rounds down
        {144, 3},  // 150 %
        {168, 3},  // 175 %: 3.5 rounds down
        {192, 4},  // 200 %
        {240, 5},  // 250 %
        {288, 6},  // 300 %
        {72, 2},   // below 100 %: never below 2
        {121, 3},  // just past a half
        {0, 2},    // absent or malformed: 100 %
        {-192, 2}, {std::numeric_limits<double>::quiet_NaN(), 2}, {std::numeric_limits<double>::infinity(), 2},
    };
    for (const auto& row : rows) EXPECT_EQ(windowFactor(row.dpi, canvas, noFrame, hugeArea), row.factor) << row.dpi;
}

TEST(WindowFactor, IsLoweredButNotBelowTwoUntilTheWindowAndItsFrameFitTheWorkArea) {
    const struct {
        double dpi;
        PixelSize frame, workArea;
        int factor;
    } rows[] = {
        // 1366 x 768 less a 40 px task bar: 3 x 240 + 39 = 759 > 728.
        {192, frame, {1366, 728}, 2},
        {192, noFrame, {1366, 728}, 3},
        {144, noFrame, {1366, 728}, 3},
        // 1920 x 1080 less a task bar: 4 x 240 + 39 = 999 fits 1040, 5 x 240 does not.
        {288, frame, {1920, 1040}, 4},
        {288, noFrame, {1920, 1080}, 4},
        {192, frame, {1920, 1040}, 4},
        // 3840 x 2160: 8 x 240 + 39 = 1959 fits; 9 would be 2199.
        {960, frame, {3840, 2100}, 8},
        {384, frame, {3840, 2160}, 8},
        // Too small even at 2: 2 stays.
        {192, frame, {640, 400}, 2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(windowFactor(row.dpi, canvas, row.frame, row.workArea), row.factor)
            << row.dpi << " dpi in " << row.workArea.width << "x" << row.workArea.height;
    }
}

TEST(LogicalCoordinate, IsTwiceThePhysicalOverTheFactorRoundedTowardsMinusInfinity) {
    const struct {
        int physical, factor, logical;
    } rows[] = {
        {0, 2, 0},       {671, 2, 671}, {-1, 2, -1},    {-100, 2, -100}, {700, 2, 700},  // the identity at 2
        {72, 3, 48},     {71, 3, 47},   {1007, 3, 671}, {1008, 3, 672},  {-1, 3, -1},   {-2, 3, -2}, {-3, 3, -2},
        {96, 4, 48},     {95, 4, 47},   {48, 4, 24},    {1343, 4, 671},  {-1, 4, -1},   {-2, 4, -1}, {-3, 4, -2},
        {2000, 4, 1000}, {120, 5, 48},  {119, 5, 47},   {1679, 5, 671},  {-1, 5, -1},   {-5, 5, -2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(logicalCoordinate(row.physical, row.factor), row.logical) << row.physical << " at " << row.factor;
    }
}

}  // namespace
}  // namespace blockedit::platform
