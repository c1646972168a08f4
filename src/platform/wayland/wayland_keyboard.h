// SPDX-License-Identifier: MIT
// The seat's keyboard: wl_keyboard's keymap and modifiers through xkbcommon, its keys as the X11
// backend translates them, the window's activation from its enter and leave, and the repeats of a
// held key at the desktop's rate, which Wayland leaves to the client.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/input_state.h"
#include "platform/wayland/key_repeat.h"
#include "platform/xkb/held_keys.h"

struct wl_array;
struct wl_keyboard;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace blockedit::platform {

class WaylandKeyboard {
public:
    // Gives `keyboard`'s keys to `input`, timing repeats on `clock`; `focusChanged` hears when
    // the window gains (true) or loses the keyboard.
    WaylandKeyboard(wl_keyboard* keyboard, InputState& input, Clock& clock, std::function<void(bool)> focusChanged);
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // Hands the held key's due repeats to the input state.
    void repeatDueKeys();

private:
    static void keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd, std::uint32_t size);
    static void enter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface, wl_array* keys);
    static void leave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
    static void key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
                    std::uint32_t state);
    static void modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    static void repeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);
    void releaseAll();

    wl_keyboard* keyboard_;
    InputState& input_;
    Clock& clock_;
    std::function<void(bool)> focusChanged_;
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    HeldKeys held_;
    KeyRepeat repeat_;
};

}  // namespace blockedit::platform
