// SPDX-License-Identifier: MIT
// The Win32 backend: the canvas shown through a DIB section, input from the window's messages,
// the common file dialogs and message boxes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "canvas/pixel_rows.h"
#include "platform/backend_base.h"
#include "platform/win32/win32_clock.h"

struct HWND__;
struct HDC__;
struct HBITMAP__;
struct tagRECT;

namespace blockedit::platform {

class Win32Platform final : public BackendBase {
public:
    Win32Platform() : BackendBase(std::make_unique<Win32Clock>()) {}
    ~Win32Platform() override;

    // Why the last window call failed, for messages.
    static std::string lastError();

    void setWindowTitle(std::string_view title) override;

    // What the window procedure hands on; the result is the message's, or nothing when
    // DefWindowProc should have it.
    bool handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

private:
    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    canvas::PixelRows windowPixels() override;
    void showRegion(const canvas::PixelRect& region) override;
    FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                             std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return messageWays_; }
    void afterOwnModalWindow() override;

    void keyDown(std::uintptr_t wParam, std::intptr_t lParam);
    void keyUp(std::uintptr_t wParam, std::intptr_t lParam);
    void buttonDown(int button, std::intptr_t lParam);
    void buttonUp(int button, std::intptr_t lParam);
    // Releases `key` if the keyboard state has it up though no key-up came here: Windows drops
    // one Shift key-up while both are held, and a modal window takes the releases it sees.
    void releaseIfUp(int key);
    void paint();
    // Sizes the window and its pixels for `dpi` on the monitor it is on, whose work area it gives.
    bool scaleTo(unsigned dpi, tagRECT& workArea);
    bool makeFramePixels(int width, int height);
    void releaseFramePixels();
    // WM_DPICHANGED: the window moved to a monitor of another scale, or the scale changed.
    void dpiChanged(unsigned dpi, const tagRECT& suggested);
    void centreOn(const tagRECT& area);
    std::string showMessageBox(const std::string& title, const std::string& text);

    HWND__* window_ = nullptr;
    HDC__* windowDc_ = nullptr;
    HDC__* frameDc_ = nullptr;
    HBITMAP__* frameBitmap_ = nullptr;
    HBITMAP__* originalBitmap_ = nullptr;
    std::uint32_t* framePixels_ = nullptr;  // the DIB section's top-down 0x00RRGGBB rows
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    const std::array<MessageWay, 1> messageWays_{
        [this](const std::string& title, const std::string& text) { return showMessageBox(title, text); },
    };
    std::array<bool, 256> keyDown_{};  // a key-up counts only for a key whose press came here
    unsigned buttonsDown_ = 0;         // one bit per editor button, for the pointer capture
};

}  // namespace blockedit::platform
