// SPDX-License-Identifier: MIT
// The drawing state's global alpha: a float from the editor stored as a byte.
#pragma once

#include <cstdint>

namespace blockedit::canvas {

// Clamps to 0..1 (NaN counts as 0) and truncates alpha * 255: 0.5 gives 127, 1.0 gives 255.
std::uint8_t globalAlphaByte(float alpha);

}  // namespace blockedit::canvas
