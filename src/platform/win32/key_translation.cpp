// SPDX-License-Identifier: MIT
#include "platform/win32/key_translation.h"

#include "platform/virtual_keys.h"

namespace blockedit::platform {

namespace {

constexpr unsigned rightShiftScanCode = 0x36;  // the same on every layout: scan codes name positions

// Bits 16 to 23 of lParam: 0x00360001 gives 0x36, the right Shift.
unsigned scanCode(std::intptr_t keyData) { return (static_cast<std::uint32_t>(keyData) >> 16) & 0xFF; }
bool isExtendedKey(std::intptr_t keyData) { return (static_cast<std::uint32_t>(keyData) >> 24) & 1; }

}  // namespace

int editorKeyCode(std::uintptr_t virtualKey, std::intptr_t keyData) {
    switch (virtualKey) {
        // Windows does not flag the right Shift as extended, so only its scan code tells the sides
        // apart; Ctrl and Alt use the flag.
        case vk::shift: return scanCode(keyData) == rightShiftScanCode ? vk::rightShift : vk::leftShift;
        case vk::control: return isExtendedKey(keyData) ? vk::rightControl : vk::leftControl;
        case vk::alt: return isExtendedKey(keyData) ? vk::rightAlt : vk::leftAlt;
        default: return virtualKey >= 1 && virtualKey <= 255 ? static_cast<int>(virtualKey) : 0;
    }
}

// Bit 30 is the key's previous state. It is always set on key-up messages, so ask only about
// key-down ones.
bool isAutoRepeat(std::intptr_t keyData) { return (static_cast<std::uint32_t>(keyData) >> 30) & 1; }

}  // namespace blockedit::platform
