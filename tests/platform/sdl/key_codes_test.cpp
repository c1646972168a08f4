// SPDX-License-Identifier: MIT
// SDL keys to Windows virtual-key codes across keyboard layouts.
#include <gtest/gtest.h>

#include "platform/sdl/key_codes.h"

namespace blockedit::platform {
namespace {

TEST(KeyCodes, MapsLikeWindowsOnEveryLayout) {
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        bool numLock;
        int expected;
    };
    const Case cases[] = {
        {"US W", SDL_SCANCODE_W, SDLK_w, false, 87},
        {"US Q", SDL_SCANCODE_Q, SDLK_q, false, 81},
        {"AZERTY: the key that types A", SDL_SCANCODE_Q, SDLK_a, false, 65},
        {"AZERTY: the key that types Q", SDL_SCANCODE_A, SDLK_q, false, 81},
        {"AZERTY: the key that types W", SDL_SCANCODE_Z, SDLK_w, false, 87},
        {"AZERTY: M beside L", SDL_SCANCODE_SEMICOLON, SDLK_m, false, 77},
        {"AZERTY: comma where US has M", SDL_SCANCODE_M, SDLK_COMMA, false, 188},
        {"QWERTZ: Z where US has Y", SDL_SCANCODE_Y, SDLK_z, false, 90},
        {"Dvorak: W where US has comma", SDL_SCANCODE_COMMA, SDLK_w, false, 87},
        {"Cyrillic: the W position types tse", SDL_SCANCODE_W, 0x0446, false, 87},
        {"Greek: the W position types final sigma", SDL_SCANCODE_W, 0x03C2, false, 87},
        {"Cyrillic: the S position", SDL_SCANCODE_S, 0x044B, false, 83},
        {"AZERTY digit 1 types ampersand", SDL_SCANCODE_1, SDLK_AMPERSAND, false, 49},
        {"AZERTY digit 0 types a-grave", SDL_SCANCODE_0, 0xE0, false, 48},
        {"US digit 5", SDL_SCANCODE_5, SDLK_5, false, 53},
        {"keypad 1 with NumLock", SDL_SCANCODE_KP_1, SDLK_KP_1, true, 97},
        {"keypad 1 without NumLock is End", SDL_SCANCODE_KP_1, SDLK_KP_1, false, 35},
        {"keypad 0 with NumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, true, 96},
        {"keypad 5 without NumLock is Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, false, 12},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 13},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, 160},
        {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, 161},
        {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 162},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, 163},
        {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, false, 164},
        {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, false, 165},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, false, 112},
        {"F4", SDL_SCANCODE_F4, SDLK_F4, false, 115},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, false, 123},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 27},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, false, 13},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, false, 32},
        {"Left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, false, 37},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, false, 46},
        {"a media key has no code", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsKeyCode(c.scancode, c.keycode, c.numLock), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace blockedit::platform
