// SPDX-License-Identifier: MIT
#include "platform/sdl/key_codes.h"

#include <array>
#include <utility>

#include "platform/virtual_keys.h"

namespace blockedit::platform {

namespace {

// Keys of the US layout's positions, and keys that type no character.
// clang-format off
constexpr std::array<std::pair<SDL_Scancode, int>, 60> codesByPosition{{
    {SDL_SCANCODE_RETURN, vk::enter},            {SDL_SCANCODE_ESCAPE, vk::escape},
    {SDL_SCANCODE_BACKSPACE, vk::backspace},     {SDL_SCANCODE_TAB, vk::tab},
    {SDL_SCANCODE_SPACE, vk::space},             {SDL_SCANCODE_MINUS, vk::minus},
    {SDL_SCANCODE_EQUALS, vk::equals},           {SDL_SCANCODE_LEFTBRACKET, vk::leftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, vk::rightBracket}, {SDL_SCANCODE_BACKSLASH, vk::backslash},
    {SDL_SCANCODE_NONUSHASH, vk::backslash},     {SDL_SCANCODE_SEMICOLON, vk::semicolon},
    {SDL_SCANCODE_APOSTROPHE, vk::apostrophe},   {SDL_SCANCODE_GRAVE, vk::grave},
    {SDL_SCANCODE_COMMA, vk::comma},             {SDL_SCANCODE_PERIOD, vk::period},
    {SDL_SCANCODE_SLASH, vk::slash},             {SDL_SCANCODE_NONUSBACKSLASH, vk::extraBackslash},
    {SDL_SCANCODE_CAPSLOCK, vk::capsLock},       {SDL_SCANCODE_PRINTSCREEN, vk::printScreen},
    {SDL_SCANCODE_SCROLLLOCK, vk::scrollLock},   {SDL_SCANCODE_PAUSE, vk::pause},
    {SDL_SCANCODE_INSERT, vk::insert},           {SDL_SCANCODE_HOME, vk::home},
    {SDL_SCANCODE_PAGEUP, vk::pageUp},           {SDL_SCANCODE_DELETE, vk::deleteKey},
    {SDL_SCANCODE_END, vk::end},                 {SDL_SCANCODE_PAGEDOWN, vk::pageDown},
    {SDL_SCANCODE_RIGHT, vk::right},             {SDL_SCANCODE_LEFT, vk::left},
    {SDL_SCANCODE_DOWN, vk::down},               {SDL_SCANCODE_UP, vk::up},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::numLock},    {SDL_SCANCODE_KP_DIVIDE, vk::divide},
    {SDL_SCANCODE_KP_MULTIPLY, vk::multiply},    {SDL_SCANCODE_KP_MINUS, vk::subtract},
    {SDL_SCANCODE_KP_PLUS, vk::add},             {SDL_SCANCODE_KP_ENTER, vk::enter},
    {SDL_SCANCODE_APPLICATION, vk::applications}, {SDL_SCANCODE_LCTRL, vk::leftControl},
    {SDL_SCANCODE_LSHIFT, vk::leftShift},        {SDL_SCANCODE_LALT, vk::leftAlt},
    {SDL_SCANCODE_LGUI, vk::leftWindows},        {SDL_SCANCODE_RCTRL, vk::rightControl},
    {SDL_SCANCODE_RSHIFT, vk::rightShift},       {SDL_SCANCODE_RALT, vk::rightAlt},
    {SDL_SCANCODE_RGUI, vk::rightWindows},       {SDL_SCANCODE_F13, vk::f13},
    {SDL_SCANCODE_F14, vk::f13 + 1},             {SDL_SCANCODE_F15, vk::f13 + 2},
    {SDL_SCANCODE_F16, vk::f13 + 3},             {SDL_SCANCODE_F17, vk::f13 + 4},
    {SDL_SCANCODE_F18, vk::f13 + 5},             {SDL_SCANCODE_F19, vk::f13 + 6},
    {SDL_SCANCODE_F20, vk::f13 + 7},             {SDL_SCANCODE_F21, vk::f13 + 8},
    {SDL_SCANCODE_F22, vk::f13 + 9},             {SDL_SCANCODE_F23, vk::f13 + 10},
    {SDL_SCANCODE_F24, vk::f13 + 11},            {SDL_SCANCODE_MODE, vk::rightAlt},
}};
// clang-format on

// The keypad in keypad order 1..9, 0, '.': digits with NumLock on, navigation keys without.
constexpr std::array<SDL_Scancode, 11> keypadKeys{SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,     SDL_SCANCODE_KP_3,
                                                  SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5,     SDL_SCANCODE_KP_6,
                                                  SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8,     SDL_SCANCODE_KP_9,
                                                  SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_PERIOD};
// Entry i belongs to keypadKeys[i], so all three arrays must keep one order. The 0 key comes
// tenth, which is why plain numpad0 stands after numpad0 + 9.
constexpr std::array<int, 11> keypadCodesWithNumLock{vk::numpad0 + 1, vk::numpad0 + 2, vk::numpad0 + 3, vk::numpad0 + 4,
                                                     vk::numpad0 + 5, vk::numpad0 + 6, vk::numpad0 + 7, vk::numpad0 + 8,
                                                     vk::numpad0 + 9, vk::numpad0,     vk::decimal};
// In the same order: 7 is at index 6, so it gives home here and numpad0 + 7 above. The 5 key,
// which has no arrow, gives clear.
constexpr std::array<int, 11> keypadCodesWithoutNumLock{vk::end,    vk::down,   vk::pageDown, vk::left,
                                                        vk::clear,  vk::right,  vk::home,     vk::up,
                                                        vk::pageUp, vk::insert, vk::deleteKey};

// Covers just the keys whose code depends on NumLock. The keypad's operators and its Enter return
// 0 here and are found later in codesByPosition.
int keypadCode(SDL_Scancode scancode, bool numLockOn) {
    for (std::size_t i = 0; i < keypadKeys.size(); ++i) {
        if (keypadKeys[i] == scancode) {
            return numLockOn ? keypadCodesWithNumLock[i] : keypadCodesWithoutNumLock[i];
        }
    }
    return 0;
}

// The last resort, which takes the key's place on a US keyboard and ignores what it types. SDL
// numbers the scancodes A to Z in a row, so the W position gives 'A' + 22, which is 'W'.
int codeByPosition(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    // F13 to F24 are in the table instead, because their scancodes do not follow F12's.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return vk::f1 + (scancode - SDL_SCANCODE_F1);
    for (const auto& [position, code] : codesByPosition) {
        if (position == scancode) return code;
    }
    return 0;
}

}  // namespace

// The first rule that fits wins, so the order of the steps matters. A step that finds nothing
// yields 0, which lets the next one try; 0 can therefore never serve as a real key's code.
int windowsKeyCode(SDL_Scancode scancode, SDL_Keycode keycode, bool numLockOn) {
    // SDL numbers the main row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    // Digits are settled before the typed character is looked at: on a French layout the 6 key
    // types '-', and would otherwise be taken for punctuation.
    if (scancode == SDL_SCANCODE_0) return '0';
    if (const int keypad = keypadCode(scancode, numLockOn)) return keypad;
    // SDL's keycodes for letters are the lowercase characters, while virtual-key codes use the
    // capitals. On a French layout the key in the US Q position types 'a', so it gives 'A' here,
    // where codeByPosition would give 'Q'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (const int punctuation = vk::forPunctuation(keycode)) return punctuation;
    // Reached by keys that type neither a Latin letter nor known punctuation: arrows, modifiers,
    // function keys, and letters of other scripts. On a Russian layout the key in the W position
    // types a Cyrillic letter and so gives 'W'.
    return codeByPosition(scancode);
}

}  // namespace blockedit::platform
