// SPDX-License-Identifier: MIT
// The editor's keys, as Windows virtual-key codes.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "platform/virtual_keys.h"

namespace blockedit::editor {

inline constexpr int keyLeftCtrl = platform::vk::leftControl;
inline constexpr int keyRightCtrl = platform::vk::rightControl;
inline constexpr int keyF4 = platform::vk::f4;
inline constexpr int keyW = 'W';
inline constexpr int keyQ = 'Q';
inline constexpr int keyL = 'L';
inline constexpr int keyS = 'S';
inline constexpr int keyZ = 'Z';
inline constexpr int keyY = 'Y';
inline constexpr int keyLeftShift = platform::vk::leftShift;
inline constexpr int keyRightShift = platform::vk::rightShift;

// Number keys of the main row and the catalogue positions they select, in polling order.
inline constexpr std::array<std::pair<int, std::uint8_t>, 5> numberKeyPositions{{
    {'1', 0},   // wall block
    {'2', 1},   // blue arrow tile, left
    {'3', 6},   // red arrow tile, left
    {'4', 11},  // yellow arrow tile, left
    {'5', 16},  // 1x1 sized block
}};

}  // namespace blockedit::editor
