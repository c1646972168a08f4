// SPDX-License-Identifier: MIT
#include "platform/sdl/key_codes.h"

#include <array>
#include <utility>

namespace blockedit::platform {

namespace {

constexpr int oemCodeForCharacter(SDL_Keycode character) {
    switch (character) {
        case ';': return 186;
        case '=': return 187;
        case ',': return 188;
        case '-': return 189;
        case '.': return 190;
        case '/': return 191;
        case '`': return 192;
        case '[': return 219;
        case '\\': return 220;
        case ']': return 221;
        case '\'': return 222;
        default: return 0;
    }
}

// Keys of the US layout's positions, and keys that type no character.
// clang-format off
constexpr std::array<std::pair<SDL_Scancode, int>, 60> codesByPosition{{
    {SDL_SCANCODE_RETURN, 13},       {SDL_SCANCODE_ESCAPE, 27},     {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},           {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220},   {SDL_SCANCODE_NONUSHASH, 220}, {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_GRAVE, 192},     {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},      {SDL_SCANCODE_SLASH, 191},     {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_CAPSLOCK, 20},     {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},        {SDL_SCANCODE_INSERT, 45},     {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},       {SDL_SCANCODE_DELETE, 46},     {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},     {SDL_SCANCODE_RIGHT, 39},      {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},         {SDL_SCANCODE_UP, 38},         {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111},   {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107},     {SDL_SCANCODE_KP_ENTER, 13},   {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_LCTRL, 162},       {SDL_SCANCODE_LSHIFT, 160},    {SDL_SCANCODE_LALT, 164},
    {SDL_SCANCODE_LGUI, 91},         {SDL_SCANCODE_RCTRL, 163},     {SDL_SCANCODE_RSHIFT, 161},
    {SDL_SCANCODE_RALT, 165},        {SDL_SCANCODE_RGUI, 92},       {SDL_SCANCODE_F13, 124},
    {SDL_SCANCODE_F14, 125},         {SDL_SCANCODE_F15, 126},       {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_F17, 128},         {SDL_SCANCODE_F18, 129},       {SDL_SCANCODE_F19, 130},
    {SDL_SCANCODE_F20, 131},         {SDL_SCANCODE_F21, 132},       {SDL_SCANCODE_F22, 133},
    {SDL_SCANCODE_F23, 134},         {SDL_SCANCODE_F24, 135},       {SDL_SCANCODE_MODE, 165},
}};
// clang-format on

// The keypad in keypad order 1..9, 0, '.': digits with NumLock on, navigation keys without.
constexpr std::array<SDL_Scancode, 11> keypadKeys{SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,     SDL_SCANCODE_KP_3,
                                                  SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5,     SDL_SCANCODE_KP_6,
                                                  SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8,     SDL_SCANCODE_KP_9,
                                                  SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD};
constexpr std::array<int, 11> keypadCodesWithNumLock{97, 98, 99, 100, 101, 102, 103, 104, 105, 96, 110};
constexpr std::array<int, 11> keypadCodesWithoutNumLock{35, 40, 34, 37, 12, 39, 36, 38, 33, 45, 46};

int keypadCode(SDL_Scancode scancode, bool numLockOn) {
    for (std::size_t i = 0; i < keypadKeys.size(); ++i) {
        if (keypadKeys[i] == scancode) {
            return numLockOn ? keypadCodesWithNumLock[i] : keypadCodesWithoutNumLock[i];
        }
    }
    return 0;
}

int codeByPosition(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 112 + (scancode - SDL_SCANCODE_F1);
    for (const auto& [position, code] : codesByPosition) {
        if (position == scancode) return code;
    }
    return 0;
}

}  // namespace

int windowsKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn) {
    // SDL numbers the main row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (const int keypad = keypadCode(scancode, numLockOn)) return keypad;
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (const int punctuation = oemCodeForCharacter(keycode)) return punctuation;
    return codeByPosition(scancode);
}

}  // namespace blockedit::platform
