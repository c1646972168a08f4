// SPDX-License-Identifier: MIT
#include "canvas/global_alpha.h"

#include <algorithm>
#include <cmath>

namespace blockedit::canvas {

std::uint8_t globalAlphaByte(float alpha) {
    // Tested first because clamp would pass NaN through, and converting NaN to an integer is
    // undefined.
    if (std::isnan(alpha)) return 0;
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(clamped * 255.0f);
}

}  // namespace blockedit::canvas
