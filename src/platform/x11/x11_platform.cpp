// SPDX-License-Identifier: MIT
#include "platform/x11/x11_platform.h"

#include <unistd.h>

#include <future>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/app_icon.h"
#include "platform/gtk/file_dialog.h"
#include "platform/gtk/message_dialog.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/posix/quit_signals.h"
#include "platform/window_class.h"
#include "platform/x11/pointer_buttons.h"
#include "platform/x11/window_image.h"
#include "platform/x11/window_properties.h"
#include "platform/x11/xft_dpi.h"
#include "platform/x11/xkb_keyboard.h"

namespace blockedit::platform {

namespace {

// The sizes the installed icons come in: task bars and window switchers pick from them.
constexpr int iconSizes[] = {BLOCKEDIT_ICON_SIZES};

// Desktops keep the resource database to a few kilobytes; a megabyte covers anything sane.
constexpr std::uint32_t largestResourcesWords = 1 << 18;

template <typename Reply>
struct FreedReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreedReply<Reply>>;

// A visual of 24 bits that takes the canvas's 0x00RRGGBB as they are, the screen's own first.
// Depth 32 would read the canvas's unused byte as the window's transparency.
const xcb_visualtype_t* directVisual(const xcb_screen_t& screen, std::uint8_t& depth) {
    const xcb_visualtype_t* found = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        if (depths.data->depth != 24) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            const bool direct = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                visual._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            if (!direct || visual.red_mask != 0xFF0000 || visual.green_mask != 0x00FF00 ||
                visual.blue_mask != 0x0000FF) {
                continue;
            }
            if (found == nullptr || visual.visual_id == screen.root_visual) {
                found = &visual;
                depth = 24;
            }
        }
    }
    return found;
}

// Whether the server keeps pixels of depth 24 in 32 bits, as the canvas does.
bool keepsWholeWords(const xcb_setup_t& setup) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == 24) return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
    }
    return false;
}

std::string connectionFailure(int error) {
    switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR:
        case XCB_CONN_CLOSED_INVALID_SCREEN: return "DISPLAY names no X display";
        case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "the X server lacks an extension";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
        default: return "no X server answers at DISPLAY";
    }
}

}  // namespace

X11Platform::X11Platform()
    : BackendBase(std::make_unique<MonotonicClock>()),
      messageWays_{[this](const std::string& title, const std::string& text) {
          return showGtkMessage(title, text, DialogParent::x11(window_), whileDialogOpen_);
      }} {}

X11Platform::~X11Platform() {
    // Before the connection they use.
    connectionWatch_.reset();
    image_.reset();
    keyboard_.reset();
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::string X11Platform::connect() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "DISPLAY is not set";
    int screenNumber = 0;
    connection_ = xcb_connect(display, &screenNumber);
    if (const int error = xcb_connection_has_error(connection_); error != 0) return connectionFailure(error);
    xcb_prefetch_maximum_request_length(connection_);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return "DISPLAY names no screen of the X server";
    screen_ = screens.data;
    visual_ = directVisual(*screen_, visualDepth_);
    if (visual_ == nullptr || !keepsWholeWords(*setup)) {
        return "the X server offers no 24-bit TrueColor or DirectColor visual of 32-bit pixels";
    }

    const char* names[] = {"WM_PROTOCOLS",       "WM_DELETE_WINDOW",  "_NET_WM_PING",     "_NET_WM_PID",
                           "_NET_WM_NAME",       "UTF8_STRING",       "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",              "_NET_WM_ICON",     "_NET_WORKAREA",
                           "_NET_CURRENT_DESKTOP", "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
                           "RESOURCE_MANAGER"};
    static_assert(sizeof names / sizeof names[0] == sizeof(Atoms) / sizeof(xcb_atom_t));
    xcb_intern_atom_cookie_t cookies[sizeof names / sizeof names[0]];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    auto* atoms = reinterpret_cast<xcb_atom_t*>(&atoms_);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        if (reply == nullptr) return "the X server did not answer";
        atoms[i] = reply->atom;
    }

    // Drawn meanwhile on a thread of its own: the largest sizes take a few milliseconds.
    icon_ = std::async(std::launch::async, [] {
        std::vector<assets::RgbaImage> icons;
        for (const int side : iconSizes) icons.push_back(assets::drawAppIcon(side));
        return iconProperty(icons);
    });
    std::string why;
    keyboard_ = XkbKeyboard::create(connection_, why);
    if (keyboard_ == nullptr) return why;
    // The desktop's settings rewrite the root window's resources when the user picks a scale, and
    // a window manager its work area.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &rootEvents);
    catchQuitSignals();
    return {};
}

bool X11Platform::connectionLost() const {
    return connection_ != nullptr && xcb_connection_has_error(connection_) != 0;
}

bool X11Platform::createWindow(int /*width*/, int /*height*/) {
    desktopDpi_ = desktopDpi();
    const Area area = workArea();
    // The window manager's frame is known only once it has framed the window: the size is chosen
    // without it first, and again once it says.
    const PixelSize size = scaleWindow(desktopDpi_, {}, area.size);
    const bool screenVisual = visual_->visual_id == screen_->root_visual;
    // A DirectColor visual shows pixels through the colour map, which must then be the identity.
    if (!screenVisual || visual_->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) {
        colormap_ = xcb_generate_id(connection_);
        const bool direct = visual_->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
        xcb_create_colormap(connection_, direct ? XCB_COLORMAP_ALLOC_ALL : XCB_COLORMAP_ALLOC_NONE, colormap_,
                            screen_->root, visual_->visual_id);
        if (direct) {
            std::vector<xcb_coloritem_t> identity(256);
            for (std::uint32_t level = 0; level < 256; ++level) {
                const auto value = static_cast<std::uint16_t>(level * 257);
                identity[level] = {level << 16 | level << 8 | level, value, value, value,
                                   XCB_COLOR_FLAG_RED | XCB_COLOR_FLAG_GREEN | XCB_COLOR_FLAG_BLUE, 0};
            }
            xcb_store_colors(connection_, colormap_, static_cast<std::uint32_t>(identity.size()), identity.data());
        }
    }
    window_ = xcb_generate_id(connection_);
    // No background: nothing is painted before the first frame, not even white.
    const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                 XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                 XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEYMAP_STATE |
                                 XCB_EVENT_MASK_PROPERTY_CHANGE;
    const std::uint32_t values[] = {0, events, colormap_};
    const std::uint32_t valueMask =
        XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | (colormap_ != XCB_NONE ? XCB_CW_COLORMAP : 0);
    const int x = area.x + (area.size.width - size.width) / 2;
    const int y = area.y + (area.size.height - size.height) / 2;
    xcb_create_window(connection_, visualDepth_, window_, screen_->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(size.width),
                      static_cast<std::uint16_t>(size.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_->visual_id,
                      valueMask, values);
    describeWindow({x, y, size}, size);
    // A window manager that frames windows says its frame's size on request, before mapping.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window_;
    request.type = atoms_.requestFrameExtents;
    xcb_send_event(connection_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_map_window(connection_, window_);
    image_ = std::make_unique<WindowImage>(connection_, window_, xcb_get_setup(connection_)->image_byte_order);
    // Black, and not sent: the first frame, drawn whole, follows at once, and sending the window
    // twice would hold it back by the server's time to take a whole window of pixels.
    image_->resize(size);
    connectionWatch_ = std::make_unique<ReadableWatch>(xcb_get_file_descriptor(connection_));
    return true;
}

void X11Platform::describeWindow(Area area, PixelSize size) {
    const std::string windowClass = windowClassProperty(windowInstanceName, windowClassName);
    setProperty(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, windowClass.size(), windowClass.data());
    const auto sizeHints = fixedSizeHints(area.x, area.y, size);
    setProperty(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, sizeHints.size(), sizeHints.data());
    const auto hints = normalStateHints();
    setProperty(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints.size(), hints.data());
    const xcb_atom_t protocols[] = {atoms_.deleteWindow, atoms_.ping};
    setProperty(atoms_.protocols, XCB_ATOM_ATOM, 32, std::size(protocols), protocols);
    setProperty(atoms_.windowType, XCB_ATOM_ATOM, 32, 1, &atoms_.windowTypeNormal);
    // The process's id means something only on the machine it runs on.
    const auto pid = static_cast<std::uint32_t>(getpid());
    setProperty(atoms_.pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        setProperty(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, std::strlen(host), host);
    }
    const std::vector<std::uint32_t> icon = icon_.get();
    setProperty(atoms_.icon, XCB_ATOM_CARDINAL, 32, icon.size(), icon.data());
    setWindowTitle("blockedit");
}

void X11Platform::setProperty(xcb_atom_t property, xcb_atom_t type, int format, std::size_t count, const void* data) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, property, type, static_cast<std::uint8_t>(format),
                        static_cast<std::uint32_t>(count), data);
}

std::vector<std::uint32_t> X11Platform::cardinals(xcb_window_t window, xcb_atom_t property, std::uint32_t count) {
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_CARDINAL, 0, count), nullptr));
    if (reply == nullptr || reply->type != XCB_ATOM_CARDINAL || reply->format != 32) return {};
    const auto* words = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {words, words + xcb_get_property_value_length(reply.get()) / 4};
}

double X11Platform::desktopDpi() {
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, screen_->root, atoms_.resourceManager, XCB_ATOM_STRING, 0,
                         largestResourcesWords),
        nullptr));
    if (reply == nullptr || reply->type != XCB_ATOM_STRING || reply->format != 8) return baseDpi;
    return xftDpi({static_cast<const char*>(xcb_get_property_value(reply.get())),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))});
}

X11Platform::Area X11Platform::workArea() {
    const Area screen{0, 0, {screen_->width_in_pixels, screen_->height_in_pixels}};
    const std::vector<std::uint32_t> desktop = cardinals(screen_->root, atoms_.currentDesktop, 1);
    const std::uint32_t index = desktop.empty() ? 0 : desktop[0];
    // Four words per desktop: x, y, width, height.
    const std::vector<std::uint32_t> areas = cardinals(screen_->root, atoms_.workArea, 4 * (index + 1));
    if (areas.size() < 4 * (std::size_t{index} + 1)) return screen;
    const std::uint32_t* area = &areas[4 * std::size_t{index}];
    if (area[2] == 0 || area[3] == 0) return screen;
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), {static_cast<int>(area[2]), static_cast<int>(area[3])}};
}

void X11Platform::followScale(bool centre) {
    const int factorBefore = windowFactor();
    const PixelSize size = scaleWindow(desktopDpi_, frame_, workArea().size);
    if (windowFactor() == factorBefore) return;
    placeWindow(size, centre);
    image_->resize(size);
    windowPixelsReplaced();
}

void X11Platform::placeWindow(PixelSize size, bool centre) {
    const Area area = workArea();
    const int x = area.x + (area.size.width - size.width - frame_.width) / 2;
    const int y = area.y + (area.size.height - size.height - frame_.height) / 2;
    // The hints first: a window manager holds the window to the size they allow.
    const auto sizeHints = fixedSizeHints(x, y, size);
    setProperty(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, sizeHints.size(), sizeHints.data());
    const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                   static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)};
    if (centre) {
        xcb_configure_window(connection_, window_,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             place);
    } else {
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, place + 2);
    }
}

canvas::PixelRows X11Platform::windowPixels() { return image_ != nullptr ? image_->pixels() : canvas::PixelRows{}; }

void X11Platform::showRegion(const canvas::PixelRect& region) {
    if (image_ != nullptr) image_->show(region);
}

void X11Platform::setWindowTitle(std::string_view title) {
    if (window_ == XCB_WINDOW_NONE) return;
    // Window managers show _NET_WM_NAME; older tools read WM_NAME, and some only as STRING.
    setProperty(XCB_ATOM_WM_NAME, titleFitsString(title) ? xcb_atom_t{XCB_ATOM_STRING} : atoms_.utf8String, 8, title.size(),
                title.data());
    setProperty(atoms_.name, atoms_.utf8String, 8, title.size(), title.data());
    xcb_flush(connection_);
}

void X11Platform::handlePendingEvents() {
    if (takeQuitSignal()) input().closeRequestArrived();
    if (connection_ == nullptr) return;
    // Reading the connection is a system call: only once its watch saw data. Events read while
    // waiting for a reply are queued without any left on the socket.
    if (connectionWatch_ == nullptr || connectionWatch_->readable()) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handleEvent(*event);
            std::free(event);
        }
        if (connectionWatch_ != nullptr) connectionWatch_->watchAgain();
    }
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        handleEvent(*event);
        std::free(event);
    }
    if (connectionLost()) input().closeRequestArrived();
}

void X11Platform::handleEvent(const xcb_generic_event_t& event) {
    if (keyboard_->takeEvent(event)) return;
    switch (event.response_type & 0x7F) {
        case XCB_KEY_PRESS: keyPressed(reinterpret_cast<const xcb_key_press_event_t&>(event).detail); break;
        case XCB_KEY_RELEASE: keyReleased(reinterpret_cast<const xcb_key_release_event_t&>(event).detail); break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
            pointerMovedInWindow(press.event_x, press.event_y);
            const PointerButton button = pointerButton(press.detail);
            if ((event.response_type & 0x7F) == XCB_BUTTON_RELEASE) {
                if (button.button != 0) input().buttonReleased(button.button);
            } else if (button.button != 0) {
                input().buttonPressed(button.button);
            } else if (button.wheelDelta != 0) {
                input().wheelTurned(button.wheelDelta);
            }
            break;
        }
        // While a button is held the window has the pointer (X's implicit grab): moves past its
        // edges arrive too, outside its size.
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            pointerMovedInWindow(motion.event_x, motion.event_y);
            break;
        }
        case XCB_ENTER_NOTIFY: {
            const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            pointerMovedInWindow(enter.event_x, enter.event_y);
            break;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            focusChanged((event.response_type & 0x7F) == XCB_FOCUS_IN, focus.detail, focus.mode);
            break;
        }
        case XCB_KEYMAP_NOTIFY: keysDownOnFocus(reinterpret_cast<const xcb_keymap_notify_event_t&>(event)); break;
        case XCB_EXPOSE:
            if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0) windowExposed();
            break;
        case XCB_MAP_NOTIFY:
            // With no window manager nobody gives the new window the keyboard; with one, this
            // asks for what it gives a new window anyway.
            if (!mapped_ && !focused_) xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
            mapped_ = true;
            break;
        case XCB_UNMAP_NOTIFY: mapped_ = false; break;
        case XCB_PROPERTY_NOTIFY: {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (change.window == screen_->root && change.atom == atoms_.resourceManager) {
                desktopDpi_ = desktopDpi();
                followScale(false);
            } else if (change.window == screen_->root && change.atom == atoms_.workArea) {
                followScale(false);
            } else if (change.window == window_ && change.atom == atoms_.frameExtents) {
                // left, right, top, bottom
                const std::vector<std::uint32_t> extents = cardinals(window_, atoms_.frameExtents, 4);
                if (extents.size() == 4) {
                    frame_ = {static_cast<int>(extents[0] + extents[1]), static_cast<int>(extents[2] + extents[3])};
                    followScale(true);
                }
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: handleClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(event)); break;
        default: break;  // errors of requests whose failure changes nothing, and events not asked for
    }
}

void X11Platform::handleClientMessage(const xcb_client_message_event_t& message) {
    if (message.type != atoms_.protocols || message.format != 32) return;
    const xcb_atom_t protocol = message.data.data32[0];
    if (protocol == atoms_.deleteWindow) {
        input().closeRequestArrived();
    } else if (protocol == atoms_.ping) {
        // Answered on the root window, so that the window manager sees the editor is alive.
        xcb_client_message_event_t pong = message;
        pong.response_type = XCB_CLIENT_MESSAGE;
        pong.window = screen_->root;
        xcb_send_event(connection_, 0, screen_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&pong));
        xcb_flush(connection_);
    }
}

void X11Platform::keyPressed(std::uint32_t keycode) {
    // With detectable auto-repeat a held key sends presses alone: a press of a key that is down
    // repeats it.
    int held = heldKeys_.codeOf(keycode);
    const bool repeat = held != 0;
    if (!repeat) {
        held = keyboard_->virtualKeyCode(keycode);
        heldKeys_.pressed(keycode, held);
    }
    if (held != 0) input().keyPressed(held, repeat);
}

void X11Platform::keyReleased(std::uint32_t keycode) {
    if (const int held = heldKeys_.released(keycode)) input().keyReleased(held);
}

void X11Platform::keysDownOnFocus(const xcb_keymap_notify_event_t& keys) {
    // A key let go while another window had the keyboard sent its release there.
    for (std::uint32_t keycode = 8; keycode < 256; ++keycode) {  // X's keycodes end at 255
        const bool down = (keys.keys[(keycode - 8) / 8] & (1U << (keycode % 8))) != 0;
        if (!down) keyReleased(keycode);
    }
}

void X11Platform::focusChanged(bool gained, std::uint8_t detail, std::uint8_t mode) {
    // A grab of the keyboard (a window manager's key binding, a menu) leaves the focus where it
    // is, and the pointer's own focus events say nothing of the window's.
    if (mode == XCB_NOTIFY_MODE_GRAB || mode == XCB_NOTIFY_MODE_UNGRAB || detail == XCB_NOTIFY_DETAIL_POINTER) return;
    if (gained == focused_) return;
    focused_ = gained;
    windowActivationChanged(gained, gained && !mapped_);
}

void X11Platform::answerWindowEvents() {
    handlePendingEvents();
    // The window's pixels still hold the last frame: an uncovered part shows it again at once.
    showOutdatedRegion();
}

void X11Platform::afterOwnModalWindow() {
    // Without a window manager nobody else gives the focus back, and keys would be lost.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    handleEventsUntilFocused([this] { return focused_; });
}

FileChoice X11Platform::runFileDialog(std::string_view title, std::string_view /*extensions*/, bool save,
                                      std::string_view /*initialPath*/) {
    // The editor passes no filter and no starting folder: every file is listed, and the
    // chooser starts where the system wants.
    return showFileChooser(title, save ? FileChooserMode::save : FileChooserMode::open, DialogParent::x11(window_),
                           whileDialogOpen_);
}

}  // namespace blockedit::platform
