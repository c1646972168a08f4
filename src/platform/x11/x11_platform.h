// SPDX-License-Identifier: MIT
// The X11 backend, on the X server's own protocol through one XCB connection: the canvas shown in
// a window of its own, keys through XKB and xkbcommon, dialogs and messages from GTK.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend_base.h"
#include "platform/posix/readable_watch.h"
#include "platform/xkb/held_keys.h"

namespace blockedit::platform {

class WindowImage;
class XkbKeyboard;

class X11Platform final : public BackendBase {
public:
    X11Platform();
    ~X11Platform() override;

    // Connects to the display of $DISPLAY. Returns an empty text on success, else why it failed.
    std::string connect();
    // Whether the server closed the connection (it ended, or the connection broke).
    bool connectionLost() const;

    void setWindowTitle(std::string_view title) override;

private:
    // The atoms the window and its messages use, interned together at connecting.
    struct Atoms {
        xcb_atom_t protocols, deleteWindow, ping, pid, name, utf8String, windowType, windowTypeNormal, icon,
            workArea, currentDesktop, frameExtents, requestFrameExtents, resourceManager;
    };
    struct Area {
        int x = 0, y = 0;
        PixelSize size;
    };

    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    canvas::PixelRows windowPixels() override;
    void showRegion(const canvas::PixelRect& region) override;
    FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                             std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return messageWays_; }
    void afterOwnModalWindow() override;

    void handleEvent(const xcb_generic_event_t& event);
    void handleClientMessage(const xcb_client_message_event_t& message);
    void keyPressed(std::uint32_t keycode);
    void keyReleased(std::uint32_t keycode);
    // The keys held as the window gains the keyboard, which X reports right after the focus.
    void keysDownOnFocus(const xcb_keymap_notify_event_t& keys);
    void focusChanged(bool gained, std::uint8_t detail, std::uint8_t mode);
    // A CARDINAL property of the root window or the window, as many words as it holds up to `count`.
    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, std::uint32_t count);
    double desktopDpi();
    // Where windows go: _NET_WORKAREA of the current desktop, or the whole screen.
    Area workArea();
    // Sets the properties that window managers and desktops read before the window is first shown.
    void describeWindow(Area area, PixelSize size);
    // Sizes the window to the factor for the desktop's scale, its frame and its work area, centred
    // there if `centre`; nothing when the factor stays.
    void followScale(bool centre);
    void placeWindow(PixelSize size, bool centre);
    void setProperty(xcb_atom_t property, xcb_atom_t type, int format, std::size_t count, const void* data);
    // Handles the window's events while a dialog keeps the frame loop waiting.
    void answerWindowEvents();

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    const xcb_visualtype_t* visual_ = nullptr;  // 24 bits of 0x00RRGGBB
    std::uint8_t visualDepth_ = 0;
    Atoms atoms_{};
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_colormap_t colormap_ = XCB_NONE;  // the visual's own, where it is not the screen's default
    PixelSize frame_;                     // what the window manager's frame adds; none until it says
    double desktopDpi_ = baseDpi;         // as the root window held it when last read
    bool mapped_ = false;
    bool focused_ = false;
    std::future<std::vector<std::uint32_t>> icon_;  // _NET_WM_ICON, drawn while the editor starts
    std::unique_ptr<XkbKeyboard> keyboard_;
    std::unique_ptr<ReadableWatch> connectionWatch_;
    std::unique_ptr<WindowImage> image_;
    const std::function<void()> whileDialogOpen_ = [this] { answerWindowEvents(); };
    const std::array<MessageWay, 1> messageWays_;
    HeldKeys heldKeys_;
};

}  // namespace blockedit::platform
