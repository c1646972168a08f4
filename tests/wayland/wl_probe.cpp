// SPDX-License-Identifier: MIT
// The Wayland window tests' input: a virtual keyboard (with a US keymap) and a virtual pointer on the
// compositor's seat, held for the whole session, as a user's devices are; a one-shot client's
// input is lost, since the seat has no keyboard or pointer before it. Reads one command a line on
// standard input and answers "ok" once the compositor has handled it (a round trip), or "error:
// WHY":
//   move X Y WIDTH HEIGHT    the pointer to (X, Y) of a WIDTH x HEIGHT layout of logical pixels
//   button left|right|middle down|up
//   tap-button left|right|middle      pressed and released at once
//   wheel STEPS              notches, positive towards the user (Wayland's sense)
//   key KEYSYM down|up       a key by its keysym's name (w, F4, Control_R)
//   chord KEYSYM...          pressed in order, released in reverse, at once
//   type TEXT                each character typed, with Shift where the US layout needs it
// Usage: wl_probe (with WAYLAND_DISPLAY naming the compositor)
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "virtual-keyboard-unstable-v1.h"
#include "wlr-virtual-pointer-unstable-v1.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t /*version*/) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string offered(interface);
    if (offered == wl_seat_interface.name && globals.seat == nullptr) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (offered == zwp_virtual_keyboard_manager_v1_interface.name) {
        globals.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (offered == zwlr_virtual_pointer_manager_v1_interface.name) {
        globals.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void globalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

std::uint32_t nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Keys by what they type, in a keymap the keyboard sends to the compositor.
class Keyboard {
public:
    Keyboard(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
        : keyboard_(keyboard), keymap_(keymap), state_(xkb_state_new(keymap)) {}

    // Sends the keymap; false if it could not be shared.
    bool sendKeymap() {
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        if (text == nullptr) return false;
        const std::size_t size = std::strlen(text) + 1;
        const int file = memfd_create("wl-probe-keymap", MFD_CLOEXEC);
        const bool written = file >= 0 && write(file, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written) return false;
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file, static_cast<std::uint32_t>(size));
        close(file);
        return true;
    }

    // The keycode that types `keysym`, and whether at the shifted level; none if no key does.
    struct Key {
        xkb_keycode_t keycode;
        bool shifted;
    };
    std::optional<Key> find(xkb_keysym_t keysym) const {
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap_); keycode <= xkb_keymap_max_keycode(keymap_);
             ++keycode) {
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                const xkb_keysym_t* keysyms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, level, &keysyms);
                if (count == 1 && keysyms[0] == keysym) return Key{keycode, level == 1};
            }
        }
        return std::nullopt;
    }

    void send(xkb_keycode_t keycode, bool down) {
        zwp_virtual_keyboard_v1_key(keyboard_, nowMs(), keycode - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

private:
    zwp_virtual_keyboard_v1* keyboard_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

std::optional<std::uint32_t> buttonCode(const std::string& name) {
    if (name == "left") return BTN_LEFT;
    if (name == "right") return BTN_RIGHT;
    if (name == "middle") return BTN_MIDDLE;
    return std::nullopt;
}

// Carries out one command line; an empty text when done, else why not.
std::string run(const std::string& line, Keyboard& keyboard, zwlr_virtual_pointer_v1* pointer) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "move") {
        std::uint32_t x = 0, y = 0, width = 0, height = 0;
        if (!(words >> x >> y >> width >> height) || width == 0 || height == 0) return "move X Y WIDTH HEIGHT";
        zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "button" || command == "tap-button") {
        std::string name, state;
        words >> name >> state;
        const std::optional<std::uint32_t> button = buttonCode(name);
        if (!button || (command == "button" && state != "down" && state != "up")) {
            return command + " left|right|middle" + (command == "button" ? " down|up" : "");
        }
        if (command == "button" ? state == "down" : true) {
            zwlr_virtual_pointer_v1_button(pointer, nowMs(), *button, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        if (command == "button" ? state == "up" : true) {
            zwlr_virtual_pointer_v1_button(pointer, nowMs(), *button, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
    } else if (command == "wheel") {
        int steps = 0;
        if (!(words >> steps)) return "wheel STEPS";
        // 15 of the axis's units a notch, as libinput reports a wheel's click.
        zwlr_virtual_pointer_v1_axis_discrete(pointer, nowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                              wl_fixed_from_int(15 * steps), steps);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (command == "key" || command == "chord") {
        std::vector<xkb_keycode_t> keys;
        std::string name, state;
        while (words >> name) {
            if (command == "key" && !keys.empty()) {
                state = name;
                break;
            }
            const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
            const std::optional<Keyboard::Key> key = keyboard.find(keysym);
            if (keysym == XKB_KEY_NoSymbol || !key) return "no key types " + name;
            keys.push_back(key->keycode);
        }
        if (keys.empty() || (command == "key" && state != "down" && state != "up")) {
            return command == "key" ? "key KEYSYM down|up" : "chord KEYSYM...";
        }
        if (command == "key") {
            keyboard.send(keys[0], state == "down");
        } else {
            for (const xkb_keycode_t key : keys) keyboard.send(key, true);
            for (auto key = keys.rbegin(); key != keys.rend(); ++key) keyboard.send(*key, false);
        }
    } else if (command == "type") {
        std::string text;
        std::getline(words >> std::ws, text);
        const std::optional<Keyboard::Key> shift = keyboard.find(XKB_KEY_Shift_L);
        for (const char character : text) {
            const std::optional<Keyboard::Key> key =
                keyboard.find(xkb_utf32_to_keysym(static_cast<std::uint32_t>(static_cast<unsigned char>(character))));
            if (!key || !shift) return std::string("no key types ") + character;
            if (key->shifted) keyboard.send(shift->keycode, true);
            keyboard.send(key->keycode, true);
            keyboard.send(key->keycode, false);
            if (key->shifted) keyboard.send(shift->keycode, false);
        }
    } else {
        return "unknown command: " + line;
    }
    return {};
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wl_probe: no compositor answers at WAYLAND_DISPLAY\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    static constexpr wl_registry_listener registryListener{.global = global, .global_remove = globalRemoved};
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.keyboards == nullptr || globals.pointers == nullptr) {
        std::fprintf(stderr, "wl_probe: the compositor offers no seat, virtual keyboard or virtual pointer\n");
        return 1;
    }
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{.rules = "evdev", .model = "pc105", .layout = "us", .variant = "", .options = ""};
    xkb_keymap* keymap = context == nullptr ? nullptr : xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) {
        std::fprintf(stderr, "wl_probe: xkbcommon could not compile the US keymap\n");
        return 1;
    }
    Keyboard keyboard(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat), keymap);
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    if (!keyboard.sendKeymap() || wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "wl_probe: the compositor took no keyboard\n");
        return 1;
    }
    std::cout << "ok" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string failure = run(line, keyboard, pointer);
        if (failure.empty() && wl_display_roundtrip(display) < 0) failure = "the compositor closed the connection";
        std::cout << (failure.empty() ? "ok" : "error: " + failure) << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
