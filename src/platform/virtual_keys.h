// SPDX-License-Identifier: MIT
// Keys by Windows' virtual-key codes (1..255), the numbering the editor and every backend speak.
// Letters and the main row's digits are their upper-case ASCII codes, 'A'..'Z' and '0'..'9'.
#pragma once

namespace blockedit::platform::vk {

inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int clear = 12;  // keypad 5 without NumLock
inline constexpr int enter = 13;
inline constexpr int shift = 16;  // either side: Windows' messages, before they are told apart
inline constexpr int control = 17;
inline constexpr int alt = 18;
inline constexpr int pause = 19;
inline constexpr int capsLock = 20;
inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int pageUp = 33;
inline constexpr int pageDown = 34;
inline constexpr int end = 35;
inline constexpr int home = 36;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int printScreen = 44;
inline constexpr int insert = 45;
inline constexpr int deleteKey = 46;
inline constexpr int leftWindows = 91;
inline constexpr int rightWindows = 92;
inline constexpr int applications = 93;
inline constexpr int numpad0 = 96;  // numpad1..numpad9 follow
inline constexpr int multiply = 106;
inline constexpr int add = 107;
inline constexpr int subtract = 109;
inline constexpr int decimal = 110;
inline constexpr int divide = 111;
inline constexpr int f1 = 112;   // f2..f12 follow
inline constexpr int f13 = 124;  // f14..f24 follow
inline constexpr int f4 = f1 + 3;
inline constexpr int numLock = 144;
inline constexpr int scrollLock = 145;
inline constexpr int leftShift = 160;
inline constexpr int rightShift = 161;
inline constexpr int leftControl = 162;
inline constexpr int rightControl = 163;
inline constexpr int leftAlt = 164;
inline constexpr int rightAlt = 165;
// The punctuation keys, named by what they type on a US layout.
inline constexpr int semicolon = 186;
inline constexpr int equals = 187;
inline constexpr int comma = 188;
inline constexpr int minus = 189;
inline constexpr int period = 190;
inline constexpr int slash = 191;
inline constexpr int grave = 192;
inline constexpr int leftBracket = 219;
inline constexpr int backslash = 220;
inline constexpr int rightBracket = 221;
inline constexpr int apostrophe = 222;
inline constexpr int extraBackslash = 226;  // the key beside the left Shift on ISO keyboards

// The punctuation key that types `character` on a US layout, 0 for any other character: the
// backends name such keys by what they type.
constexpr int forPunctuation(int character) {
    switch (character) {
        case ';': return semicolon;
        case '=': return equals;
        case ',': return comma;
        case '-': return minus;
        case '.': return period;
        case '/': return slash;
        case '`': return grave;
        case '[': return leftBracket;
        case '\\': return backslash;
        case ']': return rightBracket;
        case '\'': return apostrophe;
        default: return 0;
    }
}

}  // namespace blockedit::platform::vk
