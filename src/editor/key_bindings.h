// SPDX-License-Identifier: MIT
// The editor's keys, as Windows virtual-key codes.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace blockedit::editor {

inline constexpr int keyLeftCtrl = 162;
inline constexpr int keyRightCtrl = 163;
inline constexpr int keyF4 = 115;
inline constexpr int keyW = 87;
inline constexpr int keyQ = 81;
inline constexpr int keyL = 76;
inline constexpr int keyS = 83;
inline constexpr int keyZ = 90;
inline constexpr int keyY = 89;
inline constexpr int keyLeftShift = 160;
inline constexpr int keyRightShift = 161;

// Number keys of the main row and the catalogue positions they select, in polling order.
inline constexpr std::array<std::pair<int, std::uint8_t>, 5> numberKeyPositions{{
    {'1', 0},   // wall block
    {'2', 1},   // blue arrow tile, left
    {'3', 6},   // red arrow tile, left
    {'4', 11},  // yellow arrow tile, left
    {'5', 16},  // 1x1 sized block
}};

}  // namespace blockedit::editor
