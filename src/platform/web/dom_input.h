// SPDX-License-Identifier: MIT
// The browser's keyboard and wheel events in the numbers the editor reads.
#pragma once

#include <string_view>

namespace blockedit::platform {

// A key by KeyboardEvent's `key` (what it types, or its name) and `code` (its place on a US
// keyboard), as the desktop backends translate theirs: letters by what the key types in the
// active layout, or by place when it types no Latin letter; the main row's digits by place; the
// keypad by whether NumLock makes it type digits; Shift, Ctrl and Alt by side; ASCII punctuation
// by its character. 0 for a key the editor cannot name.
int windowsKeyCode(std::string_view key, std::string_view code);

// WheelEvent's deltaMode values.
enum class WheelUnit { pixel = 0, line = 1, page = 2 };

// A WheelEvent's deltaY in the input state's 120ths of a notch, positive away from the user:
// 100 pixels, 3 lines or a page are one notch, as browsers scroll for one.
int wheelDelta(double deltaY, WheelUnit unit);

}  // namespace blockedit::platform
