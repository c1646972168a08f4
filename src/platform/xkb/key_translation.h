// SPDX-License-Identifier: MIT
// Keys, through the keyboard's keymap as xkbcommon compiled it, to Windows virtual-key codes, the
// numbers the editor polls: the one translation of the X11 and Wayland backends, whose keymaps
// both number keys as xkbcommon does, the kernel's key numbers plus 8.
#pragma once

#include <cstdint>

struct xkb_state;

namespace blockedit::platform {

// The code of key `keycode` in `state`'s keymap, layout and modifiers: letters go by what the
// key types at its first level in the active layout (the key that types W is 'W' on every Latin
// layout); a letter key that types no Latin letter (Cyrillic, Greek) goes by its position. The main
// row's digits go by position ('0'..'9'), ASCII punctuation by its character, Shift, Ctrl and Alt
// by side (vk::leftShift and the rest), the keypad by NumLock as Windows does. 0 when the key has
// no code.
int virtualKeyCode(xkb_state* state, std::uint32_t keycode);

}  // namespace blockedit::platform
