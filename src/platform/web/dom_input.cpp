// SPDX-License-Identifier: MIT
#include "platform/web/dom_input.h"

#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "platform/input_state.h"
#include "platform/virtual_keys.h"

namespace blockedit::platform {

namespace {

// Keys by their place, and keys that type no character.
// clang-format off
constexpr std::array<std::pair<std::string_view, int>, 49> codesByPlace{{
    {"Enter", vk::enter},               {"Escape", vk::escape},           {"Backspace", vk::backspace},
    {"Tab", vk::tab},                   {"Space", vk::space},             {"Minus", vk::minus},
    {"Equal", vk::equals},              {"BracketLeft", vk::leftBracket}, {"BracketRight", vk::rightBracket},
    {"Backslash", vk::backslash},       {"Semicolon", vk::semicolon},     {"Quote", vk::apostrophe},
    {"Backquote", vk::grave},           {"Comma", vk::comma},             {"Period", vk::period},
    {"Slash", vk::slash},               {"IntlBackslash", vk::extraBackslash}, {"CapsLock", vk::capsLock},
    {"PrintScreen", vk::printScreen},   {"ScrollLock", vk::scrollLock},   {"Pause", vk::pause},
    {"Insert", vk::insert},             {"Home", vk::home},               {"PageUp", vk::pageUp},
    {"Delete", vk::deleteKey},          {"End", vk::end},                 {"PageDown", vk::pageDown},
    {"ArrowRight", vk::right},          {"ArrowLeft", vk::left},          {"ArrowDown", vk::down},
    {"ArrowUp", vk::up},                {"NumLock", vk::numLock},         {"NumpadDivide", vk::divide},
    {"NumpadMultiply", vk::multiply},   {"NumpadSubtract", vk::subtract}, {"NumpadAdd", vk::add},
    {"NumpadEnter", vk::enter},         {"ContextMenu", vk::applications}, {"ControlLeft", vk::leftControl},
    {"ShiftLeft", vk::leftShift},       {"AltLeft", vk::leftAlt},         {"MetaLeft", vk::leftWindows},
    {"ControlRight", vk::rightControl}, {"ShiftRight", vk::rightShift},   {"AltRight", vk::rightAlt},
    {"MetaRight", vk::rightWindows},    {"OSLeft", vk::leftWindows},      {"OSRight", vk::rightWindows},
    {"AltGraph", vk::rightAlt},
}};
// clang-format on

// Without NumLock the keypad's keys name what they do instead of typing a digit.
constexpr std::array<std::pair<std::string_view, int>, 11> keypadWithoutNumLock{{
    {"End", vk::end},
    {"ArrowDown", vk::down},
    {"PageDown", vk::pageDown},
    {"ArrowLeft", vk::left},
    {"Clear", vk::clear},
    {"ArrowRight", vk::right},
    {"Home", vk::home},
    {"ArrowUp", vk::up},
    {"PageUp", vk::pageUp},
    {"Insert", vk::insert},
    {"Delete", vk::deleteKey},
}};

// Scans from the front and stops at the first match. A name that is not in the table gives 0,
// which the callers take as "no key here".
int lookUp(std::span<const std::pair<std::string_view, int>> table, std::string_view name) {
    for (const auto& [entry, code] : table) {
        if (entry == name) return code;
    }
    return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "Digit4" → '4', "Numpad4" → '4', "KeyQ" → 'Q': the character after `prefix`, if it is the
// whole rest of the code.
char placeAfter(std::string_view code, std::string_view prefix) {
    // The length test runs first, so exactly one character is left after the prefix: "Numpad4"
    // passes with 7 characters, while "NumpadEnter" with 11 gives 0, which is neither a digit nor
    // a letter to the callers.
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return 0;
    return code.back();
}

// What the key typed outranks its place: "Numpad7" gives numpad0 + 7 when `key` is "7", but
// vk::home when `key` is "Home".
int keypadCode(std::string_view key, char digit) {
    if (key.size() == 1 && isDigit(key[0])) return vk::numpad0 + (key[0] - '0');
    if (const int code = lookUp(keypadWithoutNumLock, key)) return code;
    // `key` is neither an ASCII digit nor a name in the table, so the digit in the key's place
    // decides.
    return vk::numpad0 + (digit - '0');
}

int functionKeyCode(std::string_view code) {
    // At most two characters may follow the F, which also keeps `number` at 99 or less.
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
    int number = 0;
    for (const char c : code.substr(1)) {
        if (!isDigit(c)) return 0;
        number = number * 10 + (c - '0');
    }
    // Counts on the codes from vk::f1 on being consecutive: "F5" gives f1 + 4, while "F0" and
    // "F25" give 0.
    return number >= 1 && number <= 24 ? vk::f1 + number - 1 : 0;
}

}  // namespace

// Goes from the most specific rule to the most general; 0 means that no rule knew the key.
int windowsKeyCode(std::string_view key, std::string_view code) {
    // The digit row goes by place, ahead of the typed character: a French layout's "Digit1" types
    // "&" and still gives '1'.
    if (const char digit = placeAfter(code, "Digit"); isDigit(digit)) return digit;
    if (const char digit = placeAfter(code, "Numpad"); isDigit(digit)) return keypadCode(key, digit);
    if (code == "NumpadDecimal") return key == "." || key == "," ? vk::decimal : lookUp(keypadWithoutNumLock, key);
    // A single byte is an ASCII character, so letters follow the layout: "KeyQ" typing "a" gives
    // 'A'. Named keys and characters of several bytes fall through to the rules by place.
    if (key.size() == 1) {
        const char typed = key[0];
        if (typed >= 'a' && typed <= 'z') return typed - 'a' + 'A';
        if (typed >= 'A' && typed <= 'Z') return typed;
        if (const int punctuation = vk::forPunctuation(typed)) return punctuation;
    }
    // Reached when the layout types no Latin letter, as with a Cyrillic one: "KeyQ" still gives
    // 'Q'.
    if (const char letter = placeAfter(code, "Key"); letter >= 'A' && letter <= 'Z') return letter;
    if (const int function = functionKeyCode(code)) return function;
    return lookUp(codesByPlace, code);
}

int wheelDelta(double deltaY, WheelUnit unit) {
    // NaN has to go before the clamp, since fmin and fmax would drop it and return a bound.
    if (!std::isfinite(deltaY)) return 0;
    constexpr double pixelsPerNotch = 100;
    constexpr double linesPerNotch = 3;
    const double notches = unit == WheelUnit::pixel  ? deltaY / pixelsPerNotch
                           : unit == WheelUnit::line ? deltaY / linesPerNotch
                                                     : deltaY;
    // The DOM counts scrolling down as positive, a Windows wheel delta counts it as negative. 100
    // pixels or 3 lines down become one notch, thus -wheelDeltaPerNotch.
    const double delta = -notches * InputState::wheelDeltaPerNotch;
    constexpr double largest = 1 << 20;  // far more than any one event turns
    // Clamping before rounding keeps the result within an int; fractions of a notch survive,
    // rounded to the nearest whole delta.
    return static_cast<int>(std::lround(std::fmax(-largest, std::fmin(largest, delta))));
}

}  // namespace blockedit::platform
