// SPDX-License-Identifier: MIT
#include "platform/backend_base.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "canvas/integer_enlarge.h"
#include "platform/system_files.h"

namespace blockedit::platform {

namespace {

// A line break inside the text would split the line a reader greps for.
std::string oneLine(std::string text) {
    // Each character is replaced by one space, so "\r\n" becomes two.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

BackendBase::BackendBase(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), files_(std::make_unique<SystemCalls>(realSystemCalls())) {}

// Defined here because the header only declares SystemCalls, and destroying the unique_ptr to it
// needs the complete type.
BackendBase::~BackendBase() = default;

ImageRef BackendBase::loadEmbeddedImage(std::string_view fileName, int flags) {
    return canvas_.loadEmbeddedImage(fileName, flags);
}

void BackendBase::setLogicalResolution(float width, float height) { canvas_.setLogicalResolution(width, height); }

void BackendBase::setBlendMode(int mode) { canvas_.setBlendMode(mode); }

void BackendBase::setGlobalAlpha(float alpha) { canvas_.setGlobalAlpha(alpha); }

void BackendBase::drawImageAt(const Image& image, float x, float y, int frame) {
    canvas_.drawImageAt(image, x, y, frame);
}

void BackendBase::clearCanvas() { canvas_.clearCanvas(); }

bool BackendBase::openWindow(int width, int height, int /*depth*/, int hertz, int /*flags*/) {
    // Stored before createWindow, because scaleWindow, which the backend uses to find the client
    // size, works from it.
    logicalWindow_ = {width, height};
    if (!createWindow(width, height)) return false;
    canvas_.reset(width, height);
    hertz_ = hertz;
    // Without a pacer the new window's first frame is shown without waiting. The events that came
    // with the opening are then handled before the input state is reset, so none of them reads as
    // the user's input.
    pacer_.reset();
    handlePendingEvents();
    input_.resetKeyState();
    input_.resetMouseState();
    return true;
}

// The slow part, enlarging, comes before the wait and the showing right after it, so that drawing
// work does not delay a frame past its time. The first frame starts the pacer instead of waiting
// for it.
void BackendBase::presentFrame(int /*sync*/) {
    takeCanvasChanges();
    if (pacer_) {
        pacer_->waitForNextFrame();
    } else {
        pacer_.emplace(*clock_, hertz_);
    }
    showOutdatedRegion();
    input_.frameEnded();
}

void BackendBase::takeCanvasChanges() {
    // A canvas without a size would make enlargeIntoWindow divide by zero.
    if (canvas_.width() == 0 || canvas_.height() == 0) return;
    const canvas::PixelRect changed = canvas_.takeChangedRegion();
    if (!changed.empty()) enlargeIntoWindow(canvas_.rows(), changed);
}

void BackendBase::enlargeIntoWindow(const canvas::PixelRows& canvasPixels, const canvas::PixelRect& region) {
    const canvas::PixelRows window = windowPixels();
    // The division rounds down, so the products below are compared with the real size. A 336x240
    // canvas fits a 1008x720 window at factor 3; at 1000x720 the factor is 2, 672 is not 1000, and
    // nothing is drawn.
    const int factor = window.width / canvasPixels.width;
    if (window.pixels == nullptr || factor < 1 || window.width != canvasPixels.width * factor ||
        window.height != canvasPixels.height * factor) {
        return;
    }
    // Joined with what is still unsent, so changes taken in several steps reach the screen
    // together.
    windowOutdated_ = unite(windowOutdated_, enlargeRegion(canvasPixels, region, window, factor));
}

// Shows the last frame at the new size without taking the canvas's changed region, so the redraw
// that windowExposed asks for is still due at the next frame.
void BackendBase::windowPixelsReplaced() {
    windowExposed();
    if (canvas_.width() > 0 && canvas_.height() > 0) {
        enlargeIntoWindow(canvas_.madePixels(), {0, 0, canvas_.width(), canvas_.height()});
    }
    showOutdatedRegion();
}

canvas::PixelRect BackendBase::wholeWindow() {
    const canvas::PixelRows window = windowPixels();
    return {0, 0, window.width, window.height};
}

void BackendBase::showOutdatedRegion() {
    // A width of 0 stands for nothing to show. The region is emptied after it is sent, so a second
    // call in a row sends nothing.
    if (windowOutdated_.width == 0) return;
    showRegion(windowOutdated_);
    windowOutdated_ = {};
}

FileChoice BackendBase::showFileDialog(std::string_view title, std::string_view extensions, bool save,
                                       std::string_view initialPath) {
    FileChoice choice;
    // The modal runner takes a function without a result, so the choice comes back through the
    // captured variable.
    runOwnModalWindow([&] { choice = runFileDialog(title, extensions, save, initialPath); });
    return choice;
}

void BackendBase::showMessage(std::string_view title, std::string_view text) {
    const std::string titleText(title);
    const std::string messageText(text);
    runOwnModalWindow([&] {
        std::string failures;
        // The ways are tried in order until one returns an empty text. That return leaves only the
        // lambda, so the steps after a modal window still run. If all fail, their reasons are
        // joined with "; " and go to standard error with the message.
        for (const MessageWay& way : messageWays()) {
            const std::string failure = way(titleText, messageText);
            if (failure.empty()) return;
            failures += (failures.empty() ? "" : "; ") + failure;
        }
        std::string line = "blockedit: " + titleText + ": " + messageText;
        if (!failures.empty()) line += " (no message window: " + failures + ")";
        std::cerr << oneLine(std::move(line)) << '\n' << std::flush;
    });
}

ReadResult BackendBase::readFileStart(const std::string& path, std::span<std::uint8_t> buffer) {
    return platform::readFileStart(path, buffer, *files_);
}

ReplaceResult BackendBase::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return platform::replaceFile(path, bytes, *files_);
}

bool BackendBase::closeRequested() {
    handlePendingEvents();
    return input_.takeCloseRequest();
}

int BackendBase::keyPressCount(int key) {
    handlePendingEvents();
    return input_.takeKeyPressCount(key);
}

bool BackendBase::isKeyHeld(int key) {
    handlePendingEvents();
    return input_.isKeyHeld(key);
}

int BackendBase::pointerX() {
    handlePendingEvents();
    return input_.pointerX();
}

int BackendBase::pointerY() {
    handlePendingEvents();
    return input_.pointerY();
}

int BackendBase::wheelPosition() {
    handlePendingEvents();
    return input_.wheelPosition();
}

bool BackendBase::isButtonHeld(int button) {
    handlePendingEvents();
    return input_.isButtonHeld(button);
}

// Pending events are handled first, so that input already queued is wiped by the reset instead of
// arriving after it. The same order holds for the keys below.
void BackendBase::resetMouseState() {
    handlePendingEvents();
    input_.resetMouseState();
}

void BackendBase::resetKeyState() {
    handlePendingEvents();
    input_.resetKeyState();
}

// The canvas is half the logical window on each side: 672x480 gives 336x240, and at factor 3 the
// client size is 1008x720. The factor is kept because pointer positions are converted with it, so
// a window must not be resized without coming through here.
PixelSize BackendBase::scaleWindow(double dpi, PixelSize frame, PixelSize workArea) {
    // The logical window shows the canvas at twice its size.
    const PixelSize canvas{logicalWindow_.width / 2, logicalWindow_.height / 2};
    windowFactor_ = platform::windowFactor(dpi, canvas, frame, workArea);
    return {canvas.width * windowFactor_, canvas.height * windowFactor_};
}

void BackendBase::pointerMovedInWindow(int x, int y) {
    input_.pointerMoved(logicalCoordinate(x, windowFactor_), logicalCoordinate(y, windowFactor_));
}

void BackendBase::handleEventsUntilFocused(const std::function<bool()>& focused) {
    // A steady clock keeps the limit right when the system time is changed. The caller is not told
    // whether the focus came or the time ran out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    handlePendingEvents();
    while (!focused() && std::chrono::steady_clock::now() < deadline) {
        // A short pause between checks, so that the wait does not keep a processor busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        handlePendingEvents();
    }
}

void BackendBase::windowActivationChanged(bool gained, bool minimised) {
    input_.activationChanged({.gained = gained, .minimised = minimised, .peerIsOwnWindow = ownModalWindowShown_});
}

void BackendBase::runOwnModalWindow(const std::function<void()>& show) {
    // The order matters. Events from before the modal window are handled while the flag is still
    // false, so their activation changes count as the window manager's. The flag stays set until
    // the backend has taken the keyboard back, so that change counts as the program's own.
    handlePendingEvents();
    ownModalWindowShown_ = true;
    show();
    afterOwnModalWindow();
    windowExposed();  // the modal window may have covered it
    input_.forgetHeldButtons();
    ownModalWindowShown_ = false;
}

}  // namespace blockedit::platform
