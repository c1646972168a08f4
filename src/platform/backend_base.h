// SPDX-License-Identifier: MIT
// What every backend shares. A backend feeds its window events into the input state, hands over
// its window's pixels and shows the parts of them that this base says; this base draws on the
// portable canvas, enlarges what changed into the window's pixels, paces presentation, answers
// the input queries, runs the program's own modal windows with their rules, tries the ways of
// showing a message in turn, and reads and replaces level files with the system's file access.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "canvas/pixel_canvas.h"
#include "canvas/pixel_rows.h"
#include "platform/clock.h"
#include "platform/frame_pacer.h"
#include "platform/input_state.h"
#include "platform/platform.h"
#include "platform/window_scale.h"

namespace blockedit::platform {

struct SystemCalls;

class BackendBase : public Platform {
public:
    BackendBase(const BackendBase&) = delete;
    BackendBase& operator=(const BackendBase&) = delete;

    // Canvas: the portable pixel canvas.
    ImageRef loadEmbeddedImage(std::string_view fileName, int flags) override;
    void setLogicalResolution(float width, float height) override;
    void setBlendMode(int mode) override;
    void setGlobalAlpha(float alpha) override;
    void drawImageAt(const Image& image, float x, float y, int frame) override;
    void clearCanvas() override;

    // Host: the steps every window takes; the backend does the showing.
    bool openWindow(int width, int height, int depth, int hertz, int flags) override;
    void presentFrame(int sync) override;
    FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                              std::string_view initialPath) override;
    void showMessage(std::string_view title, std::string_view text) override;
    ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override;
    ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

    // Input, answered from the input state after the pending events have reached it.
    bool closeRequested() override;
    int keyPressCount(int key) override;
    bool isKeyHeld(int key) override;
    int pointerX() override;
    int pointerY() override;
    int wheelPosition() override;
    bool isButtonHeld(int button) override;
    void resetMouseState() override;
    void resetKeyState() override;

protected:
    // One way of showing a modal error message: returns an empty text once the user has closed
    // it, or why it could not be shown at all.
    using MessageWay = std::function<std::string(const std::string& title, const std::string& text)>;

    // Paces the frames on `clock`.
    explicit BackendBase(std::unique_ptr<Clock> clock);
    ~BackendBase() override;

    // Opens the fixed-size window for the logical size given, at the client size that
    // scaleWindow gives for the desktop's scale, and shows it black.
    virtual bool createWindow(int width, int height) = 0;
    // Hands every pending window event to input() or windowActivationChanged, without waiting.
    virtual void handlePendingEvents() = 0;
    // The window's pixels, 0x00RRGGBB rows as the canvas keeps them, ready to be written; a whole
    // factor larger than the canvas (any other size shows nothing).
    virtual canvas::PixelRows windowPixels() = 0;
    // Sends `region` of the window's pixels to the screen, now.
    virtual void showRegion(const canvas::PixelRect& region) = 0;
    // Shows the open (save = false) or save dialog, while the base keeps the modal window's rules.
    virtual FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                                     std::string_view initialPath) = 0;
    // The system's ways of showing a modal message, best first; standard error comes after them.
    virtual std::span<const MessageWay> messageWays() const = 0;
    // After one of the program's own modal windows closed, while activation changes still count
    // as its own: the backend gives its window the keyboard back.
    virtual void afterOwnModalWindow() {}
    // Handles pending events until `focused` holds, for a quarter of a second at most: the window
    // getting the keyboard back after a modal window, so that the next frame's keys reach it.
    void handleEventsUntilFocused(const std::function<bool()>& focused);

    InputState& input() { return input_; }
    // Chooses the window's factor for `dpi`, the window's frame (its size less its client area)
    // and the work area it must fit (see window_scale.h), and returns the client size of the
    // window at it. A backend that changes an open window's size to it then hands over the new
    // window pixels and calls windowPixelsReplaced.
    PixelSize scaleWindow(double dpi, PixelSize frame, PixelSize workArea);
    int windowFactor() const { return windowFactor_; }
    // The pointer moved to window pixel (x, y), which the input state reads in the logical window.
    void pointerMovedInWindow(int x, int y);
    canvas::PixelCanvas& pixelCanvas() { return canvas_; }
    // The level files' system calls, which every read and replace goes through.
    SystemCalls& fileAccess() { return *files_; }
    // Activation changes are the window manager's, or, while an own modal window is shown,
    // that window's: those reset nothing.
    void windowActivationChanged(bool gained, bool minimised);
    // The window was uncovered, or its pixels were lost: the whole frame is drawn and shown again
    // at the next chance.
    void windowExposed() {
        canvas_.redrawAll();
        windowOutdated_ = wholeWindow();
    }
    // The window's pixels are new, at another size: they show the last frame at once, also while
    // a dialog keeps the frame loop waiting, and the next frame is drawn whole.
    void windowPixelsReplaced();
    // Shows what of the window is not yet on the screen, as a frame does: while a dialog keeps the
    // frame loop waiting, the window still shows its last frame.
    void showOutdatedRegion();

private:
    // Runs a modal window of this process (a dialog, a message box). Afterwards every button
    // reads released until pressed again: the modal window took the pointer, and a button held
    // through it may have been released where this window never heard of it.
    void runOwnModalWindow(const std::function<void()>& show);
    // Enlarges what changed on the canvas into the window's pixels.
    void takeCanvasChanges();
    // Enlarges `region` of `canvasPixels` into the window's pixels, if they are a whole factor larger.
    void enlargeIntoWindow(const canvas::PixelRows& canvasPixels, const canvas::PixelRect& region);
    canvas::PixelRect wholeWindow();

    std::unique_ptr<Clock> clock_;
    std::unique_ptr<SystemCalls> files_;
    int hertz_ = 0;
    PixelSize logicalWindow_;          // as openWindow asked for it
    int windowFactor_ = 2;             // window pixels per canvas pixel on each side
    std::optional<FramePacer> pacer_;  // started by the first frame, which is shown at once
    InputState input_;
    bool ownModalWindowShown_ = false;
    canvas::PixelCanvas canvas_;
    canvas::PixelRect windowOutdated_;  // window pixels not yet sent to the screen
};

}  // namespace blockedit::platform
