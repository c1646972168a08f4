// SPDX-License-Identifier: MIT
// Key messages to the editor's codes: sided modifiers, the repeat bit, codes out of range.
#include "platform/win32/key_translation.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace blockedit::platform {
namespace {

// lParam of a key message: scan code in bits 16..23, the extended-key flag in bit 24, the
// previous state in bit 30.
std::intptr_t keyData(unsigned scanCode, bool extended = false, bool wasDown = false) {
    return static_cast<std::intptr_t>((scanCode << 16) | (extended ? 1U << 24 : 0) | (wasDown ? 1U << 30 : 0));
}

TEST(KeyTranslation, ModifiersAreToldApartBySide) {
    struct Case {
        std::uintptr_t virtualKey;
        std::intptr_t data;
        int expected;
    };
    const Case cases[] = {
        {0x10, keyData(0x2A), 160},        // left Shift
        {0x10, keyData(0x36), 161},        // right Shift: its own scan code, never extended
        {0x11, keyData(0x1D), 162},        // left Ctrl
        {0x11, keyData(0x1D, true), 163},  // right Ctrl: extended
        {0x12, keyData(0x38), 164},        // left Alt
        {0x12, keyData(0x38, true), 165},  // right Alt (and AltGr)
        {0xA0, keyData(0x2A), 160},        // already sided codes pass through
        {0xA3, keyData(0x1D, true), 163},
    };
    for (const Case& c : cases) EXPECT_EQ(editorKeyCode(c.virtualKey, c.data), c.expected) << c.virtualKey;
}

TEST(KeyTranslation, OtherKeysKeepTheirVirtualKeyAndOutOfRangeCodesAreDropped) {
    EXPECT_EQ(editorKeyCode('Z', keyData(0x2C)), 'Z');
    EXPECT_EQ(editorKeyCode(0x73, keyData(0x3E)), 0x73);        // F4
    EXPECT_EQ(editorKeyCode(0x2D, keyData(0x52, true)), 0x2D);  // Insert, extended
    EXPECT_EQ(editorKeyCode(0x60, keyData(0x52)), 0x60);        // keypad 0 with NumLock on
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
