// SPDX-License-Identifier: MIT
#include "platform/x11/xkb_keyboard.h"

// A member of xcb/xkb.h's structures is named explicit, a keyword in C++.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// Ties one X server keyboard to xkbcommon. create sets up the extension, subscribes to changes and
// loads a first keymap, so an instance that is handed out has a state to translate with. takeEvent
// then recompiles the keymap or updates the state from the server's masks, and virtualKeyCode
// reads whichever state results. Events must keep reaching takeEvent, since nothing else refreshes
// that state after creation.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "platform/xkb/key_translation.h"

namespace blockedit::platform {

namespace {

// The keymap's parts and the state's that a key's translation depends on.
constexpr std::uint16_t keymapParts =
    XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
    XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
    XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
// Base, latched and locked parts are all asked for because xkb_state_update_mask takes the six
// values together and derives the effective modifiers and layout from them.
constexpr std::uint16_t stateParts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                     XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                     XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;

// Every XKB event starts so.
struct XkbEventStart {
    // Order and widths follow the wire, as takeEvent casts raw events to this: the XKB type at
    // byte 1, sequence at 2, time at 4, device at 8.
    std::uint8_t responseType;
    std::uint8_t xkbType;
    std::uint16_t sequence;
    xcb_timestamp_t time;
    std::uint8_t deviceId;
};

}  // namespace

std::unique_ptr<XkbKeyboard> XkbKeyboard::create(xcb_connection_t* connection, std::string& why) {
    std::uint8_t firstEvent = 0;
    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent,
                                    nullptr) == 0) {
        why = "the X server has no XKB extension";
        return nullptr;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    // Keymaps come from the server: no file names are looked up in the environment.
    xkb_context* context = xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    // No object owns the context yet, so this path releases it by hand.
    if (device < 0 || context == nullptr) {
        if (context != nullptr) xkb_context_unref(context);
        why = "the X server has no XKB keyboard";
        return nullptr;
    }
    // From here the object owns the context, so the later failure return releases it through the
    // destructor.
    std::unique_ptr<XkbKeyboard> keyboard(new XkbKeyboard(connection, firstEvent, device, context));
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = stateParts;
    details.stateDetails = stateParts;
    // Subscribing before the keymap is fetched means a change that falls between the two still
    // arrives as an event.
    xcb_xkb_select_events_aux(connection, static_cast<xcb_xkb_device_spec_t>(device),
                              XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                  XCB_XKB_EVENT_TYPE_STATE_NOTIFY,
                              0, 0, keymapParts, keymapParts, &details);
    const auto flags = static_cast<std::uint32_t>(XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT);
    // Only sends the request, with the flag as both the mask of what to change and its new value;
    // the reply is collected after the keymap is loaded.
    const xcb_xkb_per_client_flags_cookie_t repeat =
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flags, flags, 0, 0, 0);
    if (!keyboard->loadKeymap()) {
        why = "the X server's keymap could not be read";
        return nullptr;
    }
    // Without a reply detectableRepeat_ stays false, so callers expect release and press pairs.
    // xcb allocates replies with malloc, hence free.
    if (xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(connection, repeat, nullptr)) {
        keyboard->detectableRepeat_ = (reply->value & flags) != 0;
        std::free(reply);
    }
    return keyboard;
}

XkbKeyboard::XkbKeyboard(xcb_connection_t* connection, std::uint8_t firstEvent, std::int32_t device,
                         xkb_context* context)
    : connection_(connection), firstEvent_(firstEvent), device_(device), context_(context) {}

XkbKeyboard::~XkbKeyboard() {
    // Both are null if the first load failed, which the unref functions accept.
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool XkbKeyboard::loadKeymap() {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The new state starts from the server's present modifiers and layout, so a Shift held during
    // a reload is not lost.
    xkb_state* state = keymap == nullptr ? nullptr : xkb_x11_state_new_from_device(keymap, connection_, device_);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return false;  // the keymap in use stays
    }
    // The old pair goes only once both new objects exist, so keymap_ and state_ always belong
    // together.
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

bool XkbKeyboard::takeEvent(const xcb_generic_event_t& event) {
    // The top bit marks events made by SendEvent and is masked off: 0xD5 and 0x55 both count as
    // event code 85.
    if ((event.response_type & 0x7F) != firstEvent_) return false;
    const auto& start = reinterpret_cast<const XkbEventStart&>(event);
    // Another device's event is still XKB's, so it is reported as taken but changes nothing here.
    if (start.deviceId != device_) return true;
    switch (start.xkbType) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(event);
            if ((notify.changed & XCB_XKB_NKN_DETAIL_KEYCODES) != 0) loadKeymap();
            break;
        }
        case XCB_XKB_MAP_NOTIFY: loadKeymap(); break;
        case XCB_XKB_STATE_NOTIFY: {
            const auto& notify = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
            // These are absolute values that replace the tracked ones, so key presses must not
            // also be fed into this state.
            xkb_state_update_mask(state_, notify.baseMods, notify.latchedMods, notify.lockedMods,
                                  static_cast<xkb_layout_index_t>(notify.baseGroup),
                                  static_cast<xkb_layout_index_t>(notify.latchedGroup),
                                  static_cast<xkb_layout_index_t>(notify.lockedGroup));
            break;
        }
        default: break;
    }
    return true;
}

// The qualifier selects the free function; the bare name would find this member.
int XkbKeyboard::virtualKeyCode(std::uint32_t keycode) const { return platform::virtualKeyCode(state_, keycode); }

}  // namespace blockedit::platform
