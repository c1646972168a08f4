// SPDX-License-Identifier: MIT
// The global alpha byte: clamping, NaN and truncation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "canvas/global_alpha.h"

namespace blockedit::canvas {
namespace {

// Checks the conversion of a float alpha to a byte: limited to 0 to 1, scaled by 255 and cut, not
// rounded.
TEST(GlobalAlpha, ClampsAndTruncates) {
    struct Case {
        float alpha;
        int byte;
    };
    // 0.50785 scales to about 129.5 and 0.999 to about 254.7, so rounding would give 130 and 255.
    const Case cases[] = {
        {0.0f, 0},
        {0.5f, 127},
        {1.0f, 255},
        {1.5f, 255},
        {-0.2f, 0},
        {0.50785f, 129},
        {0.35f, 89},
        {0.65f, 165},
        {1e-3f, 0},
        {0.999f, 254},
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(globalAlphaByte(c.alpha), c.byte) << "alpha " << c.alpha;
    }
}

}  // namespace
}  // namespace blockedit::canvas
