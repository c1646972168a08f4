// SPDX-License-Identifier: MIT
#include "platform/web/dom_input.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/input_state.h"
#include "platform/virtual_keys.h"

namespace blockedit::platform {
namespace {

TEST(DomKeys, TranslateAsTheDesktopBackendsDo) {
    struct Case {
        const char* key;
        const char* code;
        int expected;
    };
    const Case cases[] = {
        {"w", "KeyW", 'W'},            // a US layout
        {"W", "KeyW", 'W'},            // with Shift
        {"w", "KeyZ", 'W'},            // French: W where US has Z
        {"q", "KeyA", 'Q'},            // French: Q where US has A
        {"ц", "KeyW", 'W'},            // Cyrillic: by place
        {"1", "Digit1", '1'},          // the main row by place
        {"&", "Digit1", '1'},          // French: the main row types & without Shift
        {"5", "Digit5", '5'},
        {"4", "Numpad4", vk::numpad0 + 4},  // NumLock on
        {"ArrowLeft", "Numpad4", vk::left}, // NumLock off
        {"Clear", "Numpad5", vk::clear},
        {".", "NumpadDecimal", vk::decimal},
        {",", "NumpadDecimal", vk::decimal},  // a German keypad
        {"Delete", "NumpadDecimal", vk::deleteKey},
        {"Control", "ControlLeft", vk::leftControl},
        {"Control", "ControlRight", vk::rightControl},
        {"Shift", "ShiftRight", vk::rightShift},
        {"AltGraph", "AltRight", vk::rightAlt},
        {"F4", "F4", vk::f4},
        {"F24", "F24", vk::f13 + 11},
        {"Enter", "Enter", vk::enter},
        {"Escape", "Escape", vk::escape},
        {"/", "Slash", vk::slash},
        {"-", "Slash", vk::minus},     // German: the key of US slash types -
        {"Dead", "BracketLeft", vk::leftBracket},
        {"Unidentified", "", 0},
        {"F25", "F25", 0},
        {"F", "KeyF", 'F'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsKeyCode(c.key, c.code), c.expected) << "key \"" << c.key << "\", code \"" << c.code << "\"";
    }
}

TEST(DomWheel, ANotchIsAHundredPixelsThreeLinesOrAPageAndForwardIsPositive) {
    struct Case {
        double deltaY;
        WheelUnit unit;
        int expected;
    };
    const Case cases[] = {
        {-100, WheelUnit::pixel, InputState::wheelDeltaPerNotch},  // turned away from the user
        {100, WheelUnit::pixel, -InputState::wheelDeltaPerNotch},
        {-3, WheelUnit::line, InputState::wheelDeltaPerNotch},
        {1, WheelUnit::page, -InputState::wheelDeltaPerNotch},
        {-25, WheelUnit::pixel, 30},  // a touchpad's fraction, gathered by the input state
        {-1, WheelUnit::line, 40},
        {0, WheelUnit::pixel, 0},
        {1e300, WheelUnit::pixel, -(1 << 20)},
        {std::numeric_limits<double>::quiet_NaN(), WheelUnit::line, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wheelDelta(c.deltaY, c.unit), c.expected) << c.deltaY << " in unit " << static_cast<int>(c.unit);
    }
}

}  // namespace
}  // namespace blockedit::platform
