// SPDX-License-Identifier: MIT
#include "platform/win32/key_translation.h"

namespace blockedit::platform {

namespace {

constexpr std::uintptr_t virtualShift = 0x10, virtualControl = 0x11, virtualAlt = 0x12;
constexpr int leftShift = 160, rightShift = 161, leftControl = 162, rightControl = 163, leftAlt = 164, rightAlt = 165;
constexpr unsigned rightShiftScanCode = 0x36;  // the same on every layout: scan codes name positions

unsigned scanCode(std::intptr_t keyData) { return (static_cast<std::uint32_t>(keyData) >> 16) & 0xFF; }
bool isExtendedKey(std::intptr_t keyData) { return (static_cast<std::uint32_t>(keyData) >> 24) & 1; }

}  // namespace

int editorKeyCode(std::uintptr_t virtualKey, std::intptr_t keyData) {
    switch (virtualKey) {
        case virtualShift: return scanCode(keyData) == rightShiftScanCode ? rightShift : leftShift;
        case virtualControl: return isExtendedKey(keyData) ? rightControl : leftControl;
        case virtualAlt: return isExtendedKey(keyData) ? rightAlt : leftAlt;
        default: return virtualKey >= 1 && virtualKey <= 255 ? static_cast<int>(virtualKey) : 0;
    }
}

bool isAutoRepeat(std::intptr_t keyData) { return (static_cast<std::uint32_t>(keyData) >> 30) & 1; }

}  // namespace blockedit::platform
