// SPDX-License-Identifier: MIT
// What every backend shares. A backend feeds its window events into the input state and shows
// the canvas's pixels; this base answers the input queries, keeps the rules for the program's own
// modal windows, paces presentation and draws on the portable canvas.
#pragma once

#include <functional>
#include <optional>

#include "canvas/pixel_canvas.h"
#include "platform/clock.h"
#include "platform/frame_pacer.h"
#include "platform/input_state.h"
#include "platform/platform.h"

namespace blockedit::platform {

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
    // `clock` paces the frames and must outlive this object.
    explicit BackendBase(Clock& clock) : clock_(clock) {}
    ~BackendBase() override = default;

    // Opens the fixed-size window and shows it black.
    virtual bool createWindow(int width, int height) = 0;
    // Hands every pending window event to input() or windowActivationChanged, without waiting.
    virtual void handlePendingEvents() = 0;
    // Presenting, before the frame's time has come: takes what changed on the canvas.
    virtual void prepareFrame() = 0;
    // Presenting, at the frame's time: shows what prepareFrame took.
    virtual void showFrame() = 0;
    // After one of the program's own modal windows closed, while activation changes still count
    // as its own: the backend gives its window the keyboard back.
    virtual void afterOwnModalWindow() {}

    InputState& input() { return input_; }
    canvas::PixelCanvas& pixelCanvas() { return canvas_; }
    // Activation changes are the window manager's, or, while an own modal window is shown,
    // that window's: those reset nothing.
    void windowActivationChanged(bool gained, bool minimised);
    // Runs a modal window of this process (a dialog, a message box). Afterwards every button
    // reads released until pressed again: the modal window took the pointer, and a button held
    // through it may have been released where this window never heard of it.
    void runOwnModalWindow(const std::function<void()>& show);

private:
    Clock& clock_;
    int hertz_ = 0;
    std::optional<FramePacer> pacer_;  // started by the first frame, which is shown at once
    InputState input_;
    bool ownModalWindowShown_ = false;
    canvas::PixelCanvas canvas_;
};

}  // namespace blockedit::platform
