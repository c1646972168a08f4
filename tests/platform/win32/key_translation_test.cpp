// SPDX-License-Identifier: MIT
// Key messages to the editor's codes: sided modifiers, the repeat bit, codes out of range.
// windows.h first: the other system headers need its types.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/virtual_keys.h"
#include "platform/win32/key_translation.h"

namespace blockedit::platform {
namespace {

// lParam of a key message: scan code in bits 16..23, the extended-key flag in bit 24, the
// previous state in bit 30.
std::intptr_t keyData(unsigned scanCode, bool extended = false, bool wasDown = false) {
    return static_cast<std::intptr_t>((scanCode << 16) | (extended ? 1U << 24 : 0) | (wasDown ? 1U << 30 : 0));
}

// Every backend speaks the shared numbers; Windows' own headers say what they must be.
TEST(KeyTranslation, TheSharedKeyNumbersAreWindowsOwn) {
    const std::pair<int, int> sharedAndWindows[] = {
        {vk::backspace, VK_BACK},
        {vk::tab, VK_TAB},
        {vk::clear, VK_CLEAR},
        {vk::enter, VK_RETURN},
        {vk::shift, VK_SHIFT},
        {vk::control, VK_CONTROL},
        {vk::alt, VK_MENU},
        {vk::pause, VK_PAUSE},
        {vk::capsLock, VK_CAPITAL},
        {vk::escape, VK_ESCAPE},
        {vk::space, VK_SPACE},
        {vk::pageUp, VK_PRIOR},
        {vk::pageDown, VK_NEXT},
        {vk::end, VK_END},
        {vk::home, VK_HOME},
        {vk::left, VK_LEFT},
        {vk::up, VK_UP},
        {vk::right, VK_RIGHT},
        {vk::down, VK_DOWN},
        {vk::printScreen, VK_SNAPSHOT},
        {vk::insert, VK_INSERT},
        {vk::deleteKey, VK_DELETE},
        {vk::leftWindows, VK_LWIN},
        {vk::rightWindows, VK_RWIN},
        {vk::applications, VK_APPS},
        {vk::numpad0, VK_NUMPAD0},
        {vk::numpad0 + 9, VK_NUMPAD9},
        {vk::multiply, VK_MULTIPLY},
        {vk::add, VK_ADD},
        {vk::subtract, VK_SUBTRACT},
        {vk::decimal, VK_DECIMAL},
        {vk::divide, VK_DIVIDE},
        {vk::f1, VK_F1},
        {vk::f4, VK_F4},
        {vk::f1 + 11, VK_F12},
        {vk::f13, VK_F13},
        {vk::f13 + 11, VK_F24},
        {vk::numLock, VK_NUMLOCK},
        {vk::scrollLock, VK_SCROLL},
        {vk::leftShift, VK_LSHIFT},
        {vk::rightShift, VK_RSHIFT},
        {vk::leftControl, VK_LCONTROL},
        {vk::rightControl, VK_RCONTROL},
        {vk::leftAlt, VK_LMENU},
        {vk::rightAlt, VK_RMENU},
        {vk::semicolon, VK_OEM_1},
        {vk::equals, VK_OEM_PLUS},
        {vk::comma, VK_OEM_COMMA},
        {vk::minus, VK_OEM_MINUS},
        {vk::period, VK_OEM_PERIOD},
        {vk::slash, VK_OEM_2},
        {vk::grave, VK_OEM_3},
        {vk::leftBracket, VK_OEM_4},
        {vk::backslash, VK_OEM_5},
        {vk::rightBracket, VK_OEM_6},
        {vk::apostrophe, VK_OEM_7},
        {vk::extraBackslash, VK_OEM_102},
    };
    for (const auto& [shared, windows] : sharedAndWindows) EXPECT_EQ(shared, windows);
}

TEST(KeyTranslation, ModifiersAreToldApartBySide) {
    struct Case {
        std::uintptr_t virtualKey;
        std::intptr_t data;
        int expected;
    };
    const Case cases[] = {
        {VK_SHIFT, keyData(0x2A), VK_LSHIFT},
        {VK_SHIFT, keyData(0x36), VK_RSHIFT},  // its own scan code, never extended
        {VK_CONTROL, keyData(0x1D), VK_LCONTROL},
        {VK_CONTROL, keyData(0x1D, true), VK_RCONTROL},  // extended
        {VK_MENU, keyData(0x38), VK_LMENU},
        {VK_MENU, keyData(0x38, true), VK_RMENU},  // and AltGr
        {VK_LSHIFT, keyData(0x2A), VK_LSHIFT},     // already sided codes pass through
        {VK_RCONTROL, keyData(0x1D, true), VK_RCONTROL},
    };
    for (const Case& c : cases) EXPECT_EQ(editorKeyCode(c.virtualKey, c.data), c.expected) << c.virtualKey;
}

TEST(KeyTranslation, OtherKeysKeepTheirVirtualKeyAndOutOfRangeCodesAreDropped) {
    EXPECT_EQ(editorKeyCode('Z', keyData(0x2C)), 'Z');
    EXPECT_EQ(editorKeyCode(VK_F4, keyData(0x3E)), VK_F4);
    EXPECT_EQ(editorKeyCode(VK_INSERT, keyData(0x52, true)), VK_INSERT);  // extended
    EXPECT_EQ(editorKeyCode(VK_NUMPAD0, keyData(0x52)), VK_NUMPAD0);      // NumLock on
    EXPECT_EQ(editorKeyCode(0xFF, keyData(0)), 0xFF);
    EXPECT_EQ(editorKeyCode(0, keyData(0)), 0);
    EXPECT_EQ(editorKeyCode(0x100, keyData(0)), 0);
}

TEST(KeyTranslation, ThePreviousStateBitMarksAutoRepeat) {
    EXPECT_FALSE(isAutoRepeat(keyData(0x1E)));
    EXPECT_TRUE(isAutoRepeat(keyData(0x1E, false, true)));
    // Key-up messages set bit 31 (transition) as well: it does not read as a repeat.
    EXPECT_FALSE(isAutoRepeat(static_cast<std::intptr_t>(std::int32_t{INT32_MIN}) | keyData(0x1E)));
}

}  // namespace
}  // namespace blockedit::platform
