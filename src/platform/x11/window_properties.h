// SPDX-License-Identifier: MIT
// The values of the properties that window managers, task bars and desktops read from the
// editor's window, as ICCCM and the EWMH lay them out: built here, sent as they are.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/rgba_image.h"
#include "platform/window_scale.h"

namespace blockedit::platform {

// WM_CLASS: the instance and class names, each ending in a zero byte.
std::string windowClassProperty(std::string_view instance, std::string_view className);

// Whether WM_NAME can hold `title` as type STRING (Latin-1), which every tool reads: ASCII is
// the same in Latin-1 and UTF-8. Any other title goes as UTF8_STRING.
bool titleFitsString(std::string_view title);

// WM_NORMAL_HINTS (WM_SIZE_HINTS, 18 words) of a window that the user cannot resize, placed by
// the program with its top left at (x, y) and `size` as its client area.
std::array<std::uint32_t, 18> fixedSizeHints(int x, int y, PixelSize size);

// WM_HINTS (9 words): the window takes the keyboard when the window manager gives it, and opens
// in its normal state (not iconic).
std::array<std::uint32_t, 9> normalStateHints();

// _NET_WM_ICON: each image as its width, its height and one 0xAARRGGBB word per pixel, rows from
// the top, one image after the other.
std::vector<std::uint32_t> iconProperty(std::span<const assets::RgbaImage> images);

}  // namespace blockedit::platform
