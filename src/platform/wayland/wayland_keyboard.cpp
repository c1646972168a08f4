// SPDX-License-Identifier: MIT
#include "platform/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/xkb/key_translation.h"

namespace blockedit::platform {

namespace {

// wl_keyboard's keys are the kernel's key numbers; xkbcommon's keycodes are those plus 8.
constexpr std::uint32_t evdevOffset = 8;

}  // namespace

WaylandKeyboard::WaylandKeyboard(wl_keyboard* keyboard, InputState& input, Clock& clock,
                                 std::function<void(bool)> focusChanged)
    : keyboard_(keyboard),
      input_(input),
      clock_(clock),
      focusChanged_(std::move(focusChanged)),
      // The keymap comes from the compositor: no file names are looked up in the environment.
      context_(xkb_context_new(
          static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES))) {
    static constexpr wl_keyboard_listener listener{
        .keymap = keymap, .enter = enter, .leave = leave, .key = key, .modifiers = modifiers, .repeat_info = repeatInfo};
    wl_keyboard_add_listener(keyboard_, &listener, this);
}

WaylandKeyboard::~WaylandKeyboard() {
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
        wl_keyboard_release(keyboard_);
    } else {
        wl_keyboard_destroy(keyboard_);
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void WaylandKeyboard::keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, std::int32_t fd,
                             std::uint32_t size) {
    auto& self = *static_cast<WaylandKeyboard*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || self.context_ == nullptr || size == 0) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    // The text ends with its terminating zero, which the size counts.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(self.context_, static_cast<const char*>(text), size - 1,
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    xkb_state* state = keymap == nullptr ? nullptr : xkb_state_new(keymap);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return;  // the keymap in use stays
    }
    xkb_state_unref(self.state_);
    xkb_keymap_unref(self.keymap_);
    self.keymap_ = keymap;
    self.state_ = state;
}

void WaylandKeyboard::enter(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/,
                            wl_array* /*keys*/) {
    // The keys already down as the window gains the keyboard were pressed for another window.
    static_cast<WaylandKeyboard*>(data)->focusChanged_(true);
}

void WaylandKeyboard::leave(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {
    auto& self = *static_cast<WaylandKeyboard*>(data);
    // Their releases go to the window that has the keyboard now.
    self.releaseAll();
    self.focusChanged_(false);
}

void WaylandKeyboard::releaseAll() {
    for (std::uint32_t keycode = 0; keycode < HeldKeys::keycodeCount; ++keycode) {
        if (const int code = held_.released(keycode)) input_.keyReleased(code);
    }
    repeat_.stop();
}

void WaylandKeyboard::key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                          std::uint32_t key, std::uint32_t state) {
    auto& self = *static_cast<WaylandKeyboard*>(data);
    if (self.state_ == nullptr) return;
    const std::uint32_t keycode = key + evdevOffset;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        if (self.held_.codeOf(keycode) != 0) return;  // a press the compositor sent twice
        const int code = virtualKeyCode(self.state_, keycode);
        self.held_.pressed(keycode, code);
        if (code == 0) return;
        self.input_.keyPressed(code, false);
        self.repeat_.keyPressed(code, xkb_keymap_key_repeats(self.keymap_, keycode) != 0, self.clock_.nowMs());
    } else if (const int code = self.held_.released(keycode)) {
        self.input_.keyReleased(code);
        self.repeat_.keyReleased(code);
    }
}

void WaylandKeyboard::modifiers(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                                std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                std::uint32_t group) {
    auto& self = *static_cast<WaylandKeyboard*>(data);
    if (self.state_ != nullptr) xkb_state_update_mask(self.state_, depressed, latched, locked, 0, 0, group);
}

void WaylandKeyboard::repeatInfo(void* data, wl_keyboard* /*keyboard*/, std::int32_t rate, std::int32_t delay) {
    static_cast<WaylandKeyboard*>(data)->repeat_.setRate(rate, delay);
}

void WaylandKeyboard::repeatDueKeys() {
    const KeyRepeat::Due due = repeat_.takeDue(clock_.nowMs());
    for (int i = 0; i < due.count; ++i) input_.keyPressed(due.key, true);
}

}  // namespace blockedit::platform
