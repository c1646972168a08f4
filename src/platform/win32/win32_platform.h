// SPDX-License-Identifier: MIT
// The Win32 backend: the canvas shown through a DIB section, input from the window's messages,
// the common file dialogs and message boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "canvas/pixel_rows.h"
#include "platform/backend_base.h"
#include "platform/win32/wheel_accumulator.h"
#include "platform/win32/win32_clock.h"

struct HWND__;
struct HDC__;
struct HBITMAP__;

namespace blockedit::platform {

class Win32Platform final : public BackendBase {
public:
    Win32Platform() : BackendBase(clock_) {}
    ~Win32Platform() override;

    // Why the last window call failed, for messages.
    static std::string lastError();

    void setWindowTitle(std::string_view title) override;
    FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                              std::string_view initialPath) override;
    void showMessage(std::string_view title, std::string_view text) override;
    ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override;
    ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

    // What the window procedure hands on; the result is the message's, or nothing when
    // DefWindowProc should have it.
    bool handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

private:
    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    void prepareFrame() override;
    void showFrame() override;
    void afterOwnModalWindow() override;

    void keyDown(std::uintptr_t wParam, std::intptr_t lParam);
    void keyUp(std::uintptr_t wParam, std::intptr_t lParam);
    void buttonDown(int button, std::intptr_t lParam);
    void buttonUp(int button, std::intptr_t lParam);
    // Releases `key` if the keyboard state has it up though no key-up came here: Windows drops
    // one Shift key-up while both are held, and a modal window takes the releases it sees.
    void releaseIfUp(int key);
    void paint();
    canvas::PixelRows windowPixels() const;
    canvas::PixelRect wholeWindow() const { return {0, 0, windowWidth_, windowHeight_}; }

    Win32Clock clock_;
    HWND__* window_ = nullptr;
    HDC__* windowDc_ = nullptr;
    HDC__* frameDc_ = nullptr;
    HBITMAP__* frameBitmap_ = nullptr;
    HBITMAP__* originalBitmap_ = nullptr;
    std::uint32_t* framePixels_ = nullptr;  // the DIB section's top-down 0x00RRGGBB rows
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    canvas::PixelRect windowOutdated_;  // frame pixels not yet sent to the screen
    WheelAccumulator wheel_;
    std::array<bool, 256> keyDown_{};  // a key-up counts only for a key whose press came here
    unsigned buttonsDown_ = 0;         // one bit per editor button, for the pointer capture
};

}  // namespace blockedit::platform
