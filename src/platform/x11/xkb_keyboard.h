// SPDX-License-Identifier: MIT
// The X server's core keyboard through XKB: its keymap as xkbcommon compiles it, its state of
// modifiers and layouts, both followed as they change (setxkbmap, a desktop's layout switch), and
// detectable auto-repeat, so that a held key repeats its presses without releases between them.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace blockedit::platform {

class XkbKeyboard {
public:
    // Sets up XKB on `connection`; none, with `why` set, when the server lacks it.
    static std::unique_ptr<XkbKeyboard> create(xcb_connection_t* connection, std::string& why);
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    // Whether `event` is one of XKB's, which this keyboard then takes in.
    bool takeEvent(const xcb_generic_event_t& event);
    // The virtual-key code of X key `keycode` in the present layout and modifiers (see
    // key_translation.h).
    int virtualKeyCode(std::uint32_t keycode) const;
    // Whether a held key sends presses alone: otherwise each repeat comes as a release and a press.
    bool repeatsDetectably() const { return detectableRepeat_; }

private:
    XkbKeyboard(xcb_connection_t* connection, std::uint8_t firstEvent, std::int32_t device, xkb_context* context);
    // Takes the keymap and state the server has now.
    bool loadKeymap();

    xcb_connection_t* connection_;
    std::uint8_t firstEvent_;  // XKB's event code
    std::int32_t device_;      // the core keyboard's XKB device
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    bool detectableRepeat_ = false;
};

}  // namespace blockedit::platform
