// SPDX-License-Identifier: MIT
#include "platform/xkb/key_translation.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

#include "platform/virtual_keys.h"

namespace blockedit::platform {

namespace {

// xkbcommon's keycodes are the kernel's (evdev) key numbers plus 8: Wayland's keymaps say so, and
// so does every X server that uses evdev's keycodes (Xorg, XWayland and Xvfb alike).
constexpr std::uint32_t evdevOffset = 8;

// Keys by the kernel's numbers for their positions, where what they type says nothing: the
// letters and punctuation of a US keyboard.
// clang-format off
constexpr std::array<std::pair<std::uint32_t, int>, 37> codesByPosition{{
    {16, 'Q'}, {17, 'W'}, {18, 'E'}, {19, 'R'}, {20, 'T'}, {21, 'Y'}, {22, 'U'}, {23, 'I'}, {24, 'O'},
    {25, 'P'}, {30, 'A'}, {31, 'S'}, {32, 'D'}, {33, 'F'}, {34, 'G'}, {35, 'H'}, {36, 'J'}, {37, 'K'},
    {38, 'L'}, {44, 'Z'}, {45, 'X'}, {46, 'C'}, {47, 'V'}, {48, 'B'}, {49, 'N'}, {50, 'M'},
    {12, vk::minus}, {13, vk::equals}, {26, vk::leftBracket}, {27, vk::rightBracket},
    {39, vk::semicolon}, {40, vk::apostrophe}, {41, vk::grave}, {43, vk::backslash},
    {51, vk::comma}, {52, vk::period}, {53, vk::slash},
}};

// Keys that type no character, by their keysym.
constexpr std::array<std::pair<xkb_keysym_t, int>, 38> codesByKeysym{{
    {XKB_KEY_Return, vk::enter},          {XKB_KEY_Escape, vk::escape},
    {XKB_KEY_BackSpace, vk::backspace},   {XKB_KEY_Tab, vk::tab},
    {XKB_KEY_ISO_Left_Tab, vk::tab},      {XKB_KEY_space, vk::space},
    {XKB_KEY_Caps_Lock, vk::capsLock},    {XKB_KEY_Print, vk::printScreen},
    {XKB_KEY_Scroll_Lock, vk::scrollLock}, {XKB_KEY_Pause, vk::pause},
    {XKB_KEY_Insert, vk::insert},         {XKB_KEY_Home, vk::home},
    {XKB_KEY_Prior, vk::pageUp},          {XKB_KEY_Delete, vk::deleteKey},
    {XKB_KEY_End, vk::end},               {XKB_KEY_Next, vk::pageDown},
    {XKB_KEY_Right, vk::right},           {XKB_KEY_Left, vk::left},
    {XKB_KEY_Down, vk::down},             {XKB_KEY_Up, vk::up},
    {XKB_KEY_Num_Lock, vk::numLock},      {XKB_KEY_KP_Divide, vk::divide},
    {XKB_KEY_KP_Multiply, vk::multiply},  {XKB_KEY_KP_Subtract, vk::subtract},
    {XKB_KEY_KP_Add, vk::add},            {XKB_KEY_KP_Enter, vk::enter},
    {XKB_KEY_Menu, vk::applications},     {XKB_KEY_Control_L, vk::leftControl},
    {XKB_KEY_Shift_L, vk::leftShift},     {XKB_KEY_Alt_L, vk::leftAlt},
    {XKB_KEY_Super_L, vk::leftWindows},   {XKB_KEY_Control_R, vk::rightControl},
    {XKB_KEY_Shift_R, vk::rightShift},    {XKB_KEY_Alt_R, vk::rightAlt},
    {XKB_KEY_ISO_Level3_Shift, vk::rightAlt}, {XKB_KEY_Mode_switch, vk::rightAlt},
    {XKB_KEY_Super_R, vk::rightWindows},  {XKB_KEY_Meta_L, vk::leftAlt},
}};
// clang-format on

// The keypad's keysyms with NumLock on, in keypad order 1..9, 0, '.', and without it.
constexpr std::array<xkb_keysym_t, 11> keypadDigits{XKB_KEY_KP_1, XKB_KEY_KP_2, XKB_KEY_KP_3, XKB_KEY_KP_4,
                                                    XKB_KEY_KP_5, XKB_KEY_KP_6, XKB_KEY_KP_7, XKB_KEY_KP_8,
                                                    XKB_KEY_KP_9, XKB_KEY_KP_0, XKB_KEY_KP_Decimal};
constexpr std::array<xkb_keysym_t, 11> keypadMoves{XKB_KEY_KP_End,   XKB_KEY_KP_Down,  XKB_KEY_KP_Next,
                                                   XKB_KEY_KP_Left,  XKB_KEY_KP_Begin, XKB_KEY_KP_Right,
                                                   XKB_KEY_KP_Home,  XKB_KEY_KP_Up,    XKB_KEY_KP_Prior,
                                                   XKB_KEY_KP_Insert, XKB_KEY_KP_Delete};
constexpr std::array<int, 11> keypadDigitCodes{vk::numpad0 + 1, vk::numpad0 + 2, vk::numpad0 + 3, vk::numpad0 + 4,
                                               vk::numpad0 + 5, vk::numpad0 + 6, vk::numpad0 + 7, vk::numpad0 + 8,
                                               vk::numpad0 + 9, vk::numpad0,     vk::decimal};
constexpr std::array<int, 11> keypadMoveCodes{vk::end,   vk::down,  vk::pageDown, vk::left,   vk::clear,    vk::right,
                                              vk::home,  vk::up,    vk::pageUp,   vk::insert, vk::deleteKey};

template <typename Key, std::size_t size>
int lookUp(const std::array<std::pair<Key, int>, size>& table, Key key) {
    for (const auto& [entry, code] : table) {
        if (entry == key) return code;
    }
    return 0;
}

int keypadCode(xkb_keysym_t keysym) {
    for (std::size_t i = 0; i < keypadDigits.size(); ++i) {
        if (keypadDigits[i] == keysym) return keypadDigitCodes[i];
        if (keypadMoves[i] == keysym) return keypadMoveCodes[i];
    }
    return 0;
}

// What the key types without Shift in the layout now active, whatever modifiers are held.
xkb_keysym_t firstLevelKeysym(xkb_state* state, xkb_keycode_t keycode) {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, keycode);
    if (layout == XKB_LAYOUT_INVALID) return XKB_KEY_NoSymbol;
    const xkb_keysym_t* keysyms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(xkb_state_get_keymap(state), keycode, layout, 0, &keysyms);
    return count == 1 ? keysyms[0] : XKB_KEY_NoSymbol;
}

}  // namespace

int virtualKeyCode(xkb_state* state, std::uint32_t keycode) {
    // The main row's digits, kernel keys 2..11 for 1..9, 0.
    const std::uint32_t position = keycode - evdevOffset;
    if (position >= 2 && position <= 10) return '1' + static_cast<int>(position - 2);
    if (position == 11) return '0';
    // The keypad types by NumLock, which the state holds.
    if (const int keypad = keypadCode(xkb_state_key_get_one_sym(state, keycode))) return keypad;
    const xkb_keysym_t keysym = firstLevelKeysym(state, keycode);
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + static_cast<int>(keysym - XKB_KEY_a);
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return 'A' + static_cast<int>(keysym - XKB_KEY_A);
    // ASCII's keysyms are its characters.
    if (const int punctuation = vk::forPunctuation(static_cast<int>(keysym))) return punctuation;
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) return vk::f1 + static_cast<int>(keysym - XKB_KEY_F1);
    if (keysym >= XKB_KEY_F13 && keysym <= XKB_KEY_F24) return vk::f13 + static_cast<int>(keysym - XKB_KEY_F13);
    if (position == 86) return vk::extraBackslash;  // the key beside the left Shift on ISO keyboards
    if (const int named = lookUp(codesByKeysym, keysym)) return named;
    return lookUp(codesByPosition, position);
}

}  // namespace blockedit::platform
