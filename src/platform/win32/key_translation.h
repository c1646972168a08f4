// SPDX-License-Identifier: MIT
// Window key messages as the editor's key codes: Windows virtual-key codes, with Shift, Ctrl
// and Alt told apart by side as the editor expects.
#pragma once

#include <cstdint>

namespace blockedit::platform {

// The code for the key of a WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP or WM_SYSKEYUP message with
// these wParam and lParam values: the virtual key, except that Shift, Ctrl and Alt become their
// left or right codes (vk::leftShift and the rest) by scan code and extended-key bit. 0 for codes outside 1..255.
int editorKeyCode(std::uintptr_t virtualKey, std::intptr_t keyData);

// Whether a key-down message is the keyboard's auto-repeat (the key was already down).
bool isAutoRepeat(std::intptr_t keyData);

}  // namespace blockedit::platform
