// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cmath>

#include "assets/app_icon.h"
#include "platform/gtk/file_dialog.h"
#include "platform/gtk/message_dialog.h"
#include "platform/posix/quit_signals.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/x11_frame.h"
#include "platform/sdl/xft_dpi.h"
#include "platform/window_class.h"

namespace blockedit::platform {

namespace {

// The side of the window's icon in pixels: what task bars and window switchers scale from.
constexpr int windowIconSize = 64;

// How long to wait for the keyboard focus to come back after a dialog closes.
constexpr Uint64 focusReturnTimeoutMs = 250;

canvas::PixelRows rowsOf(const SDL_Surface* surface) {
    if (surface == nullptr) return {nullptr, 0, 0, 0};
    return {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

// Window surfaces whose pixels are the canvas's own 0x..RRGGBB values.
bool takesCanvasPixels(const SDL_Surface& surface) {
    return surface.format->format == SDL_PIXELFORMAT_ARGB8888 || surface.format->format == SDL_PIXELFORMAT_RGB888;
}

int editorButton(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return leftButton;
        case SDL_BUTTON_RIGHT: return rightButton;
        case SDL_BUTTON_MIDDLE: return middleButton;
        default: return 0;
    }
}

}  // namespace

SdlPlatform::SdlPlatform()
    : BackendBase(std::make_unique<MonotonicClock>()),
      // GTK's message dialog first; SDL's own box needs X core fonts, which many systems lack.
      messageWays_{
          [this](const std::string& title, const std::string& text) {
              return showGtkMessage(title, text, xWindow_, whileDialogOpen_);
          },
          [this](const std::string& title, const std::string& text) { return showSdlMessage(title, text); },
      } {}

SdlPlatform::~SdlPlatform() {
    // Before SDL closes the connection they use.
    displayWatch_.reset();
    x11Frame_.reset();
    if (convertedFrame_ != nullptr) SDL_FreeSurface(convertedFrame_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
}

std::string SdlPlatform::initialise() {
    // The window surface is then plain shared memory instead of a GL texture: a fraction of the
    // memory and no GL driver at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // X11 only: the file dialog stacks over an X11 window. Without a display SDL would otherwise
    // fall back to drawing off screen and the editor would run with no window at all.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // An editor left alone should let the screen saver start.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL turns these signals into a quit only inside a pump, which now runs only when the
    // display has sent something.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return lastError();
    catchQuitSignals();
    initialised_ = true;
    return {};
}

std::string SdlPlatform::lastError() { return SDL_GetError(); }

bool SdlPlatform::createWindow(int width, int height) {
    window_ =
        SDL_CreateWindow("blockedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        xWindow_ = info.info.x11.window;
        desktopDpi_ = displayXftDpi(display_);
    }
    // The window manager's frame is known only once the window is shown: the size is chosen
    // without it first, and again with it.
    PixelSize size = scaledSize({});
    resizeWindow(size, true);
    // A window manager reads the class and the icon when the window is first shown.
    setWindowClass();
    setWindowIcon();
    SDL_ShowWindow(window_);
    if (const PixelSize framed = scaledSize(windowFrame()); framed != size) {
        size = framed;
        resizeWindow(size, true);
    }
    // Keys are polled, never typed into text: no input method is needed.
    SDL_StopTextInput();
    if (display_ != nullptr) {
        displayWatch_ = std::make_unique<ReadableWatch>(ConnectionNumber(display_));
        followDesktopScale();
        x11Frame_ = X11Frame::create(display_, xWindow_, size.width, size.height);
    }
    if (x11Frame_ != nullptr) {
        x11Frame_->show({0, 0, size.width, size.height});  // black
        return true;
    }
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
    if (windowSurface == nullptr) return false;
    SDL_FillRect(windowSurface, nullptr, SDL_MapRGB(windowSurface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    return true;
}

PixelSize SdlPlatform::scaledSize(PixelSize frame) {
    SDL_Rect usable{0, 0, 1 << 16, 1 << 16};
    const int displayIndex = SDL_GetWindowDisplayIndex(window_);
    if (displayIndex >= 0) SDL_GetDisplayUsableBounds(displayIndex, &usable);
    return scaleWindow(desktopDpi_, frame, {usable.w, usable.h});
}

PixelSize SdlPlatform::windowFrame() const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return {};
    return {left + right, top + bottom};
}

void SdlPlatform::resizeWindow(PixelSize size, bool centre) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width == size.width && height == size.height) return;
    SDL_SetWindowSize(window_, size.width, size.height);
    if (centre) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlPlatform::followDesktopScale() {
    // The desktop's settings rewrite the root window's resources when the user picks a scale.
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, root, &attributes) == 0) return;
    XSelectInput(display_, root, attributes.your_event_mask | PropertyChangeMask);
    resourceManager_ = XInternAtom(display_, "RESOURCE_MANAGER", False);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SdlPlatform::desktopScaleMayHaveChanged() {
    desktopDpi_ = displayXftDpi(display_);
    const int factorBefore = windowFactor();
    const PixelSize size = scaledSize(windowFrame());
    if (windowFactor() == factorBefore) return;
    resizeWindow(size, false);
    if (x11Frame_ != nullptr) x11Frame_ = X11Frame::create(display_, xWindow_, size.width, size.height);
    windowPixelsReplaced();
}

void SdlPlatform::setWindowClass() {
    if (display_ == nullptr) return;
    // SDL names both parts after the executable file; the desktop entry names the class.
    XClassHint classHint{const_cast<char*>(windowInstanceName), const_cast<char*>(windowClassName)};
    XSetClassHint(display_, xWindow_, &classHint);
}

void SdlPlatform::setWindowIcon() {
    assets::RgbaImage icon = assets::drawAppIcon(windowIconSize);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;  // the window works without one
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

canvas::PixelRows SdlPlatform::windowPixels() {
    if (x11Frame_ != nullptr) return x11Frame_->pixels();
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
    if (windowSurface == nullptr || takesCanvasPixels(*windowSurface)) return rowsOf(windowSurface);
    // Any other window: the frame is kept as the canvas's pixels and converted as it is shown.
    if (convertedFrame_ == nullptr || convertedFrame_->w != windowSurface->w ||
        convertedFrame_->h != windowSurface->h) {
        if (convertedFrame_ != nullptr) SDL_FreeSurface(convertedFrame_);
        convertedFrame_ =
            SDL_CreateRGBSurfaceWithFormat(0, windowSurface->w, windowSurface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (convertedFrame_ != nullptr) SDL_SetSurfaceBlendMode(convertedFrame_, SDL_BLENDMODE_NONE);
    }
    return rowsOf(convertedFrame_);
}

void SdlPlatform::showRegion(const canvas::PixelRect& region) {
    if (x11Frame_ != nullptr) {
        x11Frame_->show(region);
        // While XCB writes the frame it also reads what the server has sent: those events wait in
        // XCB's queue, where neither the watch (the socket is empty now) nor XQLength sees them.
        // Taking them into Xlib's queue lets the next input query find them.
        XEventsQueued(display_, QueuedAfterReading);
        return;
    }
    SDL_Rect rect{region.x, region.y, region.width, region.height};
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
    if (windowSurface == nullptr) return;
    if (!takesCanvasPixels(*windowSurface) && convertedFrame_ != nullptr) {
        SDL_Rect target = rect;
        SDL_BlitSurface(convertedFrame_, &rect, windowSurface, &target);
    }
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

void SdlPlatform::setWindowTitle(std::string_view title) {
    if (window_ == nullptr) return;
    const std::string text(title);
    SDL_SetWindowTitle(window_, text.c_str());
    // SDL converts the title to the process's locale first: in the C locale it stores WM_NAME as
    // Latin-1 holding UTF-8 bytes, and leaves _NET_WM_NAME, which window managers show, at the
    // last title that converted. Both get the title's own UTF-8 bytes instead.
    if (display_ == nullptr) return;
    const Atom utf8String = XInternAtom(display_, "UTF8_STRING", False);
    for (const Atom name : {XA_WM_NAME, XInternAtom(display_, "_NET_WM_NAME", False)}) {
        XChangeProperty(display_, xWindow_, name, utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }
    XFlush(display_);
}

void SdlPlatform::handlePendingEvents() {
    if (takeQuitSignal()) input().closeRequestArrived();
    if (displayMayHaveEvents()) {
        SDL_PumpEvents();
        if (displayWatch_ != nullptr) displayWatch_->watchAgain();
    }
    // Events SDL made itself, such as a window shown, wait in its queue without a pump.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(event);
}

bool SdlPlatform::displayMayHaveEvents() const {
    if (displayWatch_ == nullptr) return true;
    // Events read while waiting for a reply are in Xlib's queue, with nothing left on the socket.
    // Only this thread uses the connection, so its queue's length is read without the lock.
    return displayWatch_->readable() || XQLength(display_) > 0;
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            const int key = windowsKeyCode(scancode, event.key.keysym.sym, (event.key.keysym.mod & KMOD_NUM) != 0);
            if (event.key.repeat == 0) keyCodeOfScancode_[scancode] = key;
            input().keyPressed(key, event.key.repeat != 0);
            break;
        }
        case SDL_KEYUP: {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            input().keyReleased(keyCodeOfScancode_[scancode]);
            keyCodeOfScancode_[scancode] = 0;
            break;
        }
        case SDL_MOUSEBUTTONDOWN: input().buttonPressed(editorButton(event.button.button)); break;
        case SDL_MOUSEBUTTONUP: input().buttonReleased(editorButton(event.button.button)); break;
        case SDL_MOUSEMOTION: pointerMovedInWindow(event.motion.x, event.motion.y); break;
        case SDL_SYSWMEVENT: {
            const SDL_SysWMmsg& message = *event.syswm.msg;
            if (message.subsystem != SDL_SYSWM_X11) break;
            const XEvent& x = message.msg.x11.event;
            if (x.type == PropertyNotify && x.xproperty.window == DefaultRootWindow(display_) &&
                x.xproperty.atom == resourceManager_) {
                desktopScaleMayHaveChanged();
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            const float notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
            input().wheelTurned(static_cast<int>(std::lround(notches * InputState::wheelDeltaPerNotch)));
            break;
        }
        case SDL_QUIT: input().closeRequestArrived(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: input().closeRequestArrived(); break;
                case SDL_WINDOWEVENT_EXPOSED: windowExposed(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: windowActivationChanged(false, false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    windowActivationChanged(true, (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0);
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

void SdlPlatform::answerWindowEvents() {
    // A button held into the dialog keeps SDL's pointer grab, which brings its release here.
    // Handling events before that release would let SDL drop the grab on losing the focus: the
    // release would go to the dialog, and SDL, still seeing the button held, would ignore its
    // next press.
    if (SDL_GetMouseState(nullptr, nullptr) != 0 && SDL_GetGlobalMouseState(nullptr, nullptr) != 0) return;
    handlePendingEvents();
    // The window surface still holds the last frame: an uncovered part shows it again at once.
    showOutdatedRegion();
}

void SdlPlatform::afterOwnModalWindow() {
    // Without a window manager nobody else gives the focus back, and keys would be lost.
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    handlePendingEvents();
    const Uint64 deadline = SDL_GetTicks64() + focusReturnTimeoutMs;
    while (SDL_GetKeyboardFocus() != window_ && SDL_GetTicks64() < deadline) {
        SDL_Delay(2);
        handlePendingEvents();
    }
}

FileChoice SdlPlatform::runFileDialog(std::string_view title, std::string_view /*extensions*/, bool save,
                                      std::string_view /*initialPath*/) {
    // The editor passes no filter and no starting folder: every file is listed, and the
    // chooser starts where the system wants.
    return showFileChooser(title, save ? FileChooserMode::save : FileChooserMode::open, xWindow_, whileDialogOpen_);
}

std::string SdlPlatform::showSdlMessage(const std::string& title, const std::string& text) {
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_) == 0;
    return shown ? std::string() : "SDL: " + lastError();
}

}  // namespace blockedit::platform
