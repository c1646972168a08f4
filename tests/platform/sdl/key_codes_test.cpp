// SPDX-License-Identifier: MIT
// SDL keys to Windows virtual-key codes across keyboard layouts.
#include <gtest/gtest.h>

#include "platform/sdl/key_codes.h"
#include "platform/virtual_keys.h"

namespace blockedit::platform {
namespace {

// Checks that a key's physical position, the symbol it types and the NumLock state together give
// one Windows virtual-key code. A Latin letter or a comma goes by what the key types, so the US Q
// position typing A gives 'A'. The main digit row goes by position, and so does a key typing a
// Cyrillic or Greek letter. Each row of the table is independent and passes straight through
// windowsKeyCode, with no window or event queue involved.
TEST(KeyCodes, MapsLikeWindowsOnEveryLayout) {
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        // Decides between two codes for the same keypad key: SDL_SCANCODE_KP_1 with SDLK_KP_1 must
        // give vk::numpad0 + 1 when true and vk::end when false. SDL's keycode is the same in both
        // cases, so the state has to be passed separately.
        bool numLock;
        // Windows numbers letters and digits by their uppercase ASCII characters, so 'W' serves as
        // the code itself, and SDL's lowercase SDLK_w must still come out as 'W'. 0 means the key
        // has no code.
        int expected;
    };
    const Case cases[] = {
        {"US W", SDL_SCANCODE_W, SDLK_w, false, 'W'},
        {"US Q", SDL_SCANCODE_Q, SDLK_q, false, 'Q'},
        {"AZERTY: the key that types A", SDL_SCANCODE_Q, SDLK_a, false, 'A'},
        {"AZERTY: the key that types Q", SDL_SCANCODE_A, SDLK_q, false, 'Q'},
        {"AZERTY: the key that types W", SDL_SCANCODE_Z, SDLK_w, false, 'W'},
        {"AZERTY: M beside L", SDL_SCANCODE_SEMICOLON, SDLK_m, false, 'M'},
        {"AZERTY: comma where US has M", SDL_SCANCODE_M, SDLK_COMMA, false, vk::comma},
        {"QWERTZ: Z where US has Y", SDL_SCANCODE_Y, SDLK_z, false, 'Z'},
        {"Dvorak: W where US has comma", SDL_SCANCODE_COMMA, SDLK_w, false, 'W'},
        {"Cyrillic: the W position types tse", SDL_SCANCODE_W, 0x0446, false, 'W'},
        {"Greek: the W position types final sigma", SDL_SCANCODE_W, 0x03C2, false, 'W'},
        {"Cyrillic: the S position", SDL_SCANCODE_S, 0x044B, false, 'S'},
        {"AZERTY digit 1 types ampersand", SDL_SCANCODE_1, SDLK_AMPERSAND, false, '1'},
        {"AZERTY digit 0 types a-grave", SDL_SCANCODE_0, 0xE0, false, '0'},
        {"US digit 5", SDL_SCANCODE_5, SDLK_5, false, '5'},
        {"keypad 1 with NumLock", SDL_SCANCODE_KP_1, SDLK_KP_1, true, vk::numpad0 + 1},
        {"keypad 1 without NumLock is End", SDL_SCANCODE_KP_1, SDLK_KP_1, false, vk::end},
        {"keypad 0 with NumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, true, vk::numpad0},
        {"keypad 5 without NumLock is Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, false, vk::clear},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, vk::enter},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, vk::leftShift},
        {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, vk::rightShift},
        {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, vk::leftControl},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, vk::rightControl},
        {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, false, vk::leftAlt},
        {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, false, vk::rightAlt},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, false, vk::f1},
        {"F4", SDL_SCANCODE_F4, SDLK_F4, false, vk::f4},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, false, vk::f1 + 11},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, vk::escape},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, false, vk::enter},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, false, vk::space},
        {"Left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, false, vk::left},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, false, vk::deleteKey},
        {"a media key has no code", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, false, 0},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
        // name tells which layout or key failed.
        EXPECT_EQ(windowsKeyCode(c.scancode, c.keycode, c.numLock), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace blockedit::platform
