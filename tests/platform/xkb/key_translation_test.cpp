// SPDX-License-Identifier: MIT
// Keys to Windows virtual-key codes on the keymaps of real layouts, compiled by xkbcommon from
// the system's keyboard descriptions as an X server or a Wayland compositor would compile them.
#include "platform/xkb/key_translation.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/virtual_keys.h"

namespace blockedit::platform {
namespace {

// xkbcommon keycodes: the kernel's key numbers plus 8.
constexpr std::uint32_t key(std::uint32_t evdev) { return evdev + 8; }
// Each name says where the key sits on a US keyboard, not what the tested layout types there. For
// example, keyQ is kernel key 16, so keycode 24, and under the French layout that same keycode
// types A.
constexpr std::uint32_t keyQ = key(16), keyW = key(17), keyY = key(21), keyA = key(30), keyS = key(31),
                        keyZ = key(44), keyM = key(50), keySemicolon = key(39), keyComma = key(51),
                        keyMinus = key(12), keyLeftBracket = key(26), key1 = key(2), key5 = key(6), key0 = key(11),
                        keyKeypad1 = key(79), keyKeypad0 = key(82), keyKeypad5 = key(76), keyKeypadEnter = key(96),
                        keyLeftShift = key(42), keyRightShift = key(54), keyLeftCtrl = key(29),
                        keyRightCtrl = key(97), keyLeftAlt = key(56), keyRightAlt = key(100), keyF1 = key(59),
                        keyF4 = key(62), keyF12 = key(88), keyEscape = key(1), keyReturn = key(28),
                        keySpace = key(57), keyLeft = key(105), keyDelete = key(111), keyIso = key(86),
                        keyPlay = key(164), keyNumLock = key(69), keyCapsLock = key(58);

// Owns the xkbcommon objects for one layout, each released by its own unref function. After
// construction a null state means that the layout did not compile, so a test has to assert on the
// state before using it. Modifier and layout changes stay in the state for the lifetime of the
// object.
struct Keymap {
    // The flag keeps xkbcommon from consulting the XKB_DEFAULT_ environment variables, so the
    // keyboard settings of whoever runs the tests cannot change the keymap.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref};
    // A function pointer deleter has to be supplied even while the pointer is null; the later
    // reset calls keep it.
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state{nullptr, xkb_state_unref};

    explicit Keymap(const char* layout) {
        // The fields are rules, model, layout, variant and options, in that order. The pc105 model
        // has the extra key beside the left Shift that the German test looks up. The layout may be
        // a comma-separated list, which gives one keymap with several layouts, numbered from 0.
        const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
        keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        // xkb_state_new needs a real keymap, so after a failed compile the state is left null for
        // the callers to notice.
        if (keymap) state.reset(xkb_state_new(keymap.get()));
    }
    // Presses and releases a locking key, as the user does.
    void toggle(std::uint32_t keycode) {
        // Both halves are needed: the press sets the lock, and the release ends the key's hold on
        // the modifier while the lock stays on. A second toggle would switch the lock off again.
        xkb_state_update_key(state.get(), keycode, XKB_KEY_DOWN);
        xkb_state_update_key(state.get(), keycode, XKB_KEY_UP);
    }
};

struct Case {
    const char* name;
    std::uint32_t keycode;
    int expected;
};

// Builds a fresh keymap for each call, so every case is looked up with no modifier held, no lock
// on and the first layout active. A failed ASSERT leaves only this function, not the test that
// called it.
void expectCodes(const char* layout, std::initializer_list<Case> cases) {
    SCOPED_TRACE(layout);
    Keymap keymap(layout);
    ASSERT_NE(keymap.state, nullptr) << "no keymap compiled for " << layout;
    for (const Case& c : cases) EXPECT_EQ(virtualKeyCode(keymap.state.get(), c.keycode), c.expected) << c.name;
}

// Letters and digits are expected as their ASCII capitals and digits, the rest as vk constants.
// Left and right modifiers must stay distinct, while both Enter keys share one code. Zero means
// that a key has no code.
TEST(KeyTranslation, UsLayout) {
    expectCodes("us", {
                          {"W", keyW, 'W'},
                          {"Q", keyQ, 'Q'},
                          {"digit 5", key5, '5'},
                          {"semicolon", keySemicolon, vk::semicolon},
                          {"comma", keyComma, vk::comma},
                          {"keypad 1 without NumLock is End", keyKeypad1, vk::end},
                          {"keypad 5 without NumLock is Clear", keyKeypad5, vk::clear},
                          {"keypad Enter", keyKeypadEnter, vk::enter},
                          {"left Shift", keyLeftShift, vk::leftShift},
                          {"right Shift", keyRightShift, vk::rightShift},
                          {"left Ctrl", keyLeftCtrl, vk::leftControl},
                          {"right Ctrl", keyRightCtrl, vk::rightControl},
                          {"left Alt", keyLeftAlt, vk::leftAlt},
                          {"right Alt", keyRightAlt, vk::rightAlt},
                          {"F1", keyF1, vk::f1},
                          {"F4", keyF4, vk::f4},
                          {"F12", keyF12, vk::f1 + 11},
                          {"Escape", keyEscape, vk::escape},
                          {"Return", keyReturn, vk::enter},
                          {"Space", keySpace, vk::space},
                          {"Left arrow", keyLeft, vk::left},
                          {"Delete", keyDelete, vk::deleteKey},
                          {"Caps Lock", keyCapsLock, vk::capsLock},
                          {"a media key has no code", keyPlay, 0},
                      });
}

// A key that types a Latin letter takes that letter's code, so the US Q key gives 'A'. The digit
// row keeps its digits although unshifted it types other characters here, and a dead key falls
// back to the code of its US position.
TEST(KeyTranslation, FrenchAzertyLettersFollowTheLayoutDigitsTheirPosition) {
    expectCodes("fr", {
                          {"the key that types A", keyQ, 'A'},
                          {"the key that types Z", keyW, 'Z'},
                          {"the key that types Q", keyA, 'Q'},
                          {"the key that types W", keyZ, 'W'},
                          {"M beside L", keySemicolon, 'M'},
                          {"comma where US has M", keyM, vk::comma},
                          {"digit 1 types ampersand", key1, '1'},
                          {"digit 0 types a-grave", key0, '0'},
                          {"the dead circumflex goes by its position", keyLeftBracket, vk::leftBracket},
                          {"AltGr", keyRightAlt, vk::rightAlt},
                      });
}

// Y and Z swap because both are Latin letters. Sharp s is a letter too, but has no code of its
// own, so its key gives what the US layout has there, minus.
TEST(KeyTranslation, GermanQwertz) {
    expectCodes("de", {
                          {"Z where US has Y", keyY, 'Z'},
                          {"Y where US has Z", keyZ, 'Y'},
                          {"W", keyW, 'W'},
                          {"sharp s goes by its position", keyMinus, vk::minus},
                          {"the key beside the left Shift", keyIso, vk::extraBackslash},
                          {"AltGr", keyRightAlt, vk::rightAlt},
                      });
}

// None of these letters is Latin, so each key falls back to its US position; otherwise shortcuts
// on letters would be out of reach under this layout.
TEST(KeyTranslation, CyrillicLettersGoByTheirPosition) {
    expectCodes("ru", {
                          {"the W position types tse", keyW, 'W'},
                          {"the Q position types short i", keyQ, 'Q'},
                          {"the S position types yeru", keyS, 'S'},
                          {"the comma position types be", keyComma, vk::comma},
                          {"digit 5", key5, '5'},
                      });
}

// The first keymap stays on its Russian layout and still gives 'W'. The second shows that the
// active layout decides: the same keycode gives 'Z' under us and 'W' once fr is active.
TEST(KeyTranslation, TheSecondLayoutOfTwoWhenItIsActive) {
    Keymap keymap("ru,us");
    ASSERT_NE(keymap.state, nullptr);
    EXPECT_EQ(virtualKeyCode(keymap.state.get(), keyW), 'W');
    // The French layout second: its W key is the US Z key.
    Keymap french("us,fr");
    ASSERT_NE(french.state, nullptr);
    EXPECT_EQ(virtualKeyCode(french.state.get(), keyZ), 'Z');
    // The last argument is the locked layout, and index 1 is fr, the second in the list. The zeros
    // before it clear all modifiers and the other layout offsets.
    xkb_state_update_mask(french.state.get(), 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(virtualKeyCode(french.state.get(), keyZ), 'W');
    EXPECT_EQ(virtualKeyCode(french.state.get(), keyW), 'Z');
}

// The steps build on one another in a single state: NumLock stays on, then Shift stays held, then
// Caps Lock joins them. The keypad is checked before Shift goes down, because Shift with NumLock
// on turns the keypad back to its navigation keys.
TEST(KeyTranslation, KeypadGivesDigitsWithNumLockAndShiftNeverChangesALetter) {
    Keymap keymap("us");
    ASSERT_NE(keymap.state, nullptr);
    keymap.toggle(keyNumLock);
    EXPECT_EQ(virtualKeyCode(keymap.state.get(), keyKeypad1), vk::numpad0 + 1);
    EXPECT_EQ(virtualKeyCode(keymap.state.get(), keyKeypad0), vk::numpad0);
    // There is no matching release, so all later lookups run with Shift held. The 1 key then types
    // an exclamation mark, yet its code must remain '1'.
    xkb_state_update_key(keymap.state.get(), keyLeftShift, XKB_KEY_DOWN);
    EXPECT_EQ(virtualKeyCode(keymap.state.get(), keyZ), 'Z');
    EXPECT_EQ(virtualKeyCode(keymap.state.get(), key1), '1');
    keymap.toggle(keyCapsLock);
    EXPECT_EQ(virtualKeyCode(keymap.state.get(), keyW), 'W');
}

}  // namespace
}  // namespace blockedit::platform
