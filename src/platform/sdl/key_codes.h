// SPDX-License-Identifier: MIT
// Translates SDL key events into Windows virtual-key codes, the numbers the editor polls.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace blockedit::platform {

// Letters go by what the key types in the active layout (the key that types W is 'W' on every
// Latin layout); a letter key that types no Latin letter (Cyrillic, Greek) goes by its position.
// The main row's digits go by position ('0'..'9'), ASCII punctuation by its character, Shift, Ctrl
// and Alt by side (vk::leftShift and the rest), the keypad by NumLock as Windows does. 0 when the
// key has no code.
int windowsKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn);

}  // namespace blockedit::platform
