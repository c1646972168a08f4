#include "platform/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>
#include <iostream>
#include <utility>

#include "assets/load_embedded_image.h"
#include "platform/changed_region.h"
#include "platform/file_dialog.h"
#include "platform/global_alpha.h"
#include "platform/integer_enlarge.h"
#include "platform/key_codes.h"
#include "platform/level_io.h"
#include "platform/message_dialog.h"
#include "platform/message_fallback.h"

namespace blockedit::platform {

namespace {

// How long to wait for the keyboard focus to come back after a dialog closes.
constexpr Uint64 focusReturnTimeoutMs = 250;

// Decoded pixels kept from loading; the blittable surface is made at the first draw, in the
// canvas's format, and never converted again.
class SdlImage final : public Image {
public:
    explicit SdlImage(assets::RgbaImage pixels) : pixels_(std::move(pixels)) {}
    SdlImage(const SdlImage&) = delete;
    SdlImage& operator=(const SdlImage&) = delete;
    ~SdlImage() override { SDL_FreeSurface(prepared_); }

    int width() const override { return pixels_.width; }
    int height() const override { return pixels_.height; }

    SDL_Surface* prepared() const {
        if (prepared_ == nullptr) {
            SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<std::uint8_t*>(pixels_.pixels.data()), pixels_.width, pixels_.height, 32,
                pixels_.width * 4, SDL_PIXELFORMAT_RGBA32);
            prepared_ = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(view);
        }
        return prepared_;
    }

private:
    assets::RgbaImage pixels_;
    mutable SDL_Surface* prepared_ = nullptr;
};

PixelRows rowsOf(const SDL_Surface& surface) {
    return {static_cast<std::uint8_t*>(surface.pixels), surface.w, surface.h, surface.pitch};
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

SdlPlatform::~SdlPlatform() {
    SDL_FreeSurface(canvas_);
    SDL_FreeSurface(shownCanvas_);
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return lastError();
    initialised_ = true;
    return {};
}

std::string SdlPlatform::lastError() { return SDL_GetError(); }

bool SdlPlatform::openWindow(int width, int height, int /*depth*/, int hertz, int /*flags*/) {
    window_ = SDL_CreateWindow("blockedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    if (window_ == nullptr) return false;
    // Keys are polled, never typed into text: no input method is needed.
    SDL_StopTextInput();
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
    if (windowSurface == nullptr) return false;
    // One buffer, the window surface, shown black at once; the canvas is made at its first use,
    // normally after the logical size is set.
    SDL_FillRect(windowSurface, nullptr, SDL_MapRGB(windowSurface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    canvasWidth_ = width;
    canvasHeight_ = height;
    blendMode_ = 1;
    globalAlpha_ = 255;
    hertz_ = hertz;
    handlePendingEvents();
    input_.resetKeyState();
    input_.resetMouseState();
    return true;
}

SDL_Surface* SdlPlatform::canvas() {
    if (canvas_ == nullptr) createCanvas();
    return canvas_;
}

void SdlPlatform::createCanvas() {
    const Uint32 format = SDL_GetWindowSurface(window_)->format->format;
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, canvasWidth_, canvasHeight_, 32, format);
    shownCanvas_ = SDL_CreateRGBSurfaceWithFormat(0, canvasWidth_, canvasHeight_, 32, format);
    shownCanvasValid_ = false;
    SDL_FillRect(canvas_, nullptr, SDL_MapRGB(canvas_->format, 0, 0, 0));
}

void SdlPlatform::setLogicalResolution(float width, float height) {
    SDL_FreeSurface(canvas_);
    SDL_FreeSurface(shownCanvas_);
    canvas_ = nullptr;
    shownCanvas_ = nullptr;
    canvasWidth_ = static_cast<int>(width);
    canvasHeight_ = static_cast<int>(height);
}

void SdlPlatform::setBlendMode(int mode) { blendMode_ = mode; }

void SdlPlatform::setGlobalAlpha(float alpha) { globalAlpha_ = globalAlphaByte(alpha); }

void SdlPlatform::clearCanvas() { SDL_FillRect(canvas(), nullptr, SDL_MapRGB(canvas()->format, 0, 0, 0)); }

void SdlPlatform::enlargeCanvasIntoWindow() {
    SDL_Surface* windowSurface = SDL_GetWindowSurface(window_);
    if (windowSurface == nullptr) return;
    SDL_Surface* const canvas = this->canvas();
    const int factor = windowSurface->w / canvas->w;
    const bool wholeFactor = canvas->format->BytesPerPixel == 4 && factor >= 1 &&
                             windowSurface->w == canvas->w * factor && windowSurface->h == canvas->h * factor;
    if (!wholeFactor) {
        // Same format, no blending: SDL stretches nearest-neighbour.
        SDL_BlitScaled(canvas, nullptr, windowSurface, nullptr);
        windowOutdated_ = wholeWindow();
        return;
    }
    PixelRect changed{0, 0, canvas->w, canvas->h};
    if (shownCanvasValid_) {
        changed = takeChangedRegion(rowsOf(*canvas), rowsOf(*shownCanvas_));
        if (changed.width == 0) return;
    } else {
        SDL_BlitSurface(canvas, nullptr, shownCanvas_, nullptr);
        shownCanvasValid_ = true;
    }
    PixelRows source = rowsOf(*canvas);
    source.pixels += changed.y * source.pitch + changed.x * 4;
    source.width = changed.width;
    source.height = changed.height;
    PixelRows target = rowsOf(*windowSurface);
    target.pixels += changed.y * factor * target.pitch + changed.x * factor * 4;
    target.width = changed.width * factor;
    target.height = changed.height * factor;
    enlargeByWholeFactor(source, target, factor);
    windowOutdated_ = unite(windowOutdated_, {changed.x * factor, changed.y * factor, target.width, target.height});
}

PixelRect SdlPlatform::wholeWindow() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {0, 0, width, height};
}

void SdlPlatform::showWindowSurface() {
    if (windowOutdated_.width == 0) return;
    const SDL_Rect outdated{windowOutdated_.x, windowOutdated_.y, windowOutdated_.width, windowOutdated_.height};
    SDL_UpdateWindowSurfaceRects(window_, &outdated, 1);
    windowOutdated_ = {};
}

void SdlPlatform::presentFrame(int /*sync*/) {
    enlargeCanvasIntoWindow();
    // The schedule starts with the first frame, which is shown at once.
    if (pacer_) {
        pacer_->waitForNextFrame();
    } else {
        pacer_.emplace(clock_, hertz_);
    }
    showWindowSurface();
    input_.frameEnded();
}

SDL_Surface* SdlPlatform::windowSurfaceForTesting() const { return SDL_GetWindowSurface(window_); }

ImageRef SdlPlatform::loadEmbeddedImage(std::string_view fileName, int /*flags*/) {
    // Flags ask for unfiltered sampling, which is all this canvas does; the images carry their
    // own alpha, so no colour key applies.
    std::optional<assets::RgbaImage> pixels = assets::loadEmbeddedImagePixels(fileName);
    if (!pixels) return nullptr;
    return std::make_shared<SdlImage>(std::move(*pixels));
}

void SdlPlatform::drawImageAt(const Image& image, float x, float y, int /*frame*/) {
    SDL_Surface* source = static_cast<const SdlImage&>(image).prepared();
    if (source == nullptr) return;
    SDL_SetSurfaceBlendMode(source, blendMode_ == blendModeAlpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(source, globalAlpha_);
    SDL_Rect target{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), 0, 0};
    SDL_BlitSurface(source, nullptr, canvas(), &target);
}

void SdlPlatform::handlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(event);
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            const int key = windowsKeyCode(scancode, event.key.keysym.sym, (event.key.keysym.mod & KMOD_NUM) != 0);
            if (event.key.repeat == 0) keyCodeOfScancode_[scancode] = key;
            input_.keyPressed(key, event.key.repeat != 0);
            break;
        }
        case SDL_KEYUP: {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            input_.keyReleased(keyCodeOfScancode_[scancode]);
            keyCodeOfScancode_[scancode] = 0;
            break;
        }
        case SDL_MOUSEBUTTONDOWN: input_.buttonPressed(editorButton(event.button.button)); break;
        case SDL_MOUSEBUTTONUP: input_.buttonReleased(editorButton(event.button.button)); break;
        case SDL_MOUSEMOTION: input_.pointerMoved(event.motion.x, event.motion.y); break;
        case SDL_MOUSEWHEEL: {
            const float notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
            input_.wheelTurned(static_cast<int>(notches * InputState::wheelDeltaPerNotch));
            break;
        }
        case SDL_QUIT: input_.closeRequestArrived(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: input_.closeRequestArrived(); break;
                case SDL_WINDOWEVENT_EXPOSED: windowOutdated_ = wholeWindow(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    input_.activationChanged({.gained = false, .peerIsOwnWindow = ownModalWindowShown_});
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: {
                    const bool minimised = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
                    input_.activationChanged(
                        {.gained = true, .minimised = minimised, .peerIsOwnWindow = ownModalWindowShown_});
                    break;
                }
                default: break;
            }
            break;
        default: break;
    }
}

bool SdlPlatform::closeRequested() {
    handlePendingEvents();
    return input_.takeCloseRequest();
}

int SdlPlatform::keyPressCount(int key) {
    handlePendingEvents();
    return input_.takeKeyPressCount(key);
}

bool SdlPlatform::isKeyHeld(int key) {
    handlePendingEvents();
    return input_.isKeyHeld(key);
}

int SdlPlatform::pointerX() {
    handlePendingEvents();
    return input_.pointerX();
}

int SdlPlatform::pointerY() {
    handlePendingEvents();
    return input_.pointerY();
}

int SdlPlatform::wheelPosition() {
    handlePendingEvents();
    return input_.wheelPosition();
}

bool SdlPlatform::isButtonHeld(int button) {
    handlePendingEvents();
    return input_.isButtonHeld(button);
}

void SdlPlatform::resetMouseState() {
    handlePendingEvents();
    input_.resetMouseState();
}

void SdlPlatform::resetKeyState() {
    handlePendingEvents();
    input_.resetKeyState();
}

unsigned long SdlPlatform::x11WindowId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

void SdlPlatform::answerWindowEvents() {
    // A button held into the dialog keeps SDL's pointer grab, which brings its release here.
    // Handling events before that release would let SDL drop the grab on losing the focus: the
    // release would go to the dialog, and SDL, still seeing the button held, would ignore its
    // next press.
    if (SDL_GetMouseState(nullptr, nullptr) != 0 && SDL_GetGlobalMouseState(nullptr, nullptr) != 0) return;
    handlePendingEvents();
    // The window surface still holds the last frame: an uncovered part shows it again at once.
    showWindowSurface();
}

void SdlPlatform::runOwnModalWindow(const std::function<void()>& show) {
    handlePendingEvents();
    ownModalWindowShown_ = true;
    show();
    // Without a window manager nobody else gives the focus back, and keys would be lost.
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    handlePendingEvents();
    const Uint64 deadline = SDL_GetTicks64() + focusReturnTimeoutMs;
    while (SDL_GetKeyboardFocus() != window_ && SDL_GetTicks64() < deadline) {
        SDL_Delay(2);
        handlePendingEvents();
    }
    // The dialog took the pointer: a button held through it may be released where this window
    // never hears of it, so every button reads released until it is pressed again.
    input_.forgetHeldButtons();
    ownModalWindowShown_ = false;
    windowOutdated_ = wholeWindow();  // the dialog may have covered it
}

FileChoice SdlPlatform::showFileDialog(std::string_view title, std::string_view /*extensions*/, bool save,
                                       std::string_view /*initialPath*/) {
    // The editor passes no filter and no starting folder: every file is listed, and the
    // chooser starts where the system wants.
    FileChoice choice;
    runOwnModalWindow([&] {
        choice = showFileChooser(title, save ? FileChooserMode::save : FileChooserMode::open, x11WindowId(),
                                 whileDialogOpen_);
    });
    return choice;
}

void SdlPlatform::showMessage(std::string_view title, std::string_view text) {
    const std::string titleText(title);
    const std::string messageText(text);
    // SDL's own box is the fallback: it needs X core fonts, which many systems lack.
    const MessageWay ways[] = {
        [&] { return showGtkMessage(titleText, messageText, x11WindowId(), whileDialogOpen_); },
        [&] {
            const bool shown =
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titleText.c_str(), messageText.c_str(), window_) == 0;
            return shown ? std::string() : "SDL: " + lastError();
        },
    };
    runOwnModalWindow([&] { showMessageByFirstWorkingWay(ways, titleText, messageText, std::cerr); });
}

ReadResult SdlPlatform::readFileStart(const std::string& path, std::span<std::uint8_t> buffer) {
    return platform::readFileStart(path, buffer);
}

ReplaceResult SdlPlatform::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return platform::replaceFile(path, bytes);
}

}  // namespace blockedit::platform
