// SPDX-License-Identifier: MIT
// A platform without a window: scripted input, recorded drawing, every call logged in order.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/null/null_platform.h"

namespace blockedit::platform {
struct SystemCalls;
}

namespace blockedit::test_support {

struct ShownDialog {
    std::string title;
    std::string extensions;
    bool save = false;
    std::string initialPath;
};

struct ShownMessage {
    std::string title;
    std::string text;
};

struct RecordedDraw {
    std::string fileName;
    float x = 0;
    float y = 0;
    std::uint8_t alpha = 255;  // the global alpha byte in force
};

// A clock whose sleeps return at once, having moved time on to their end.
class InstantClock final : public platform::Clock {
public:
    std::int64_t nowMs() override { return nowMs_; }
    void sleepUntilMs(std::int64_t targetMs) override { nowMs_ = targetMs; }

private:
    std::int64_t nowMs_ = 0;
};

// The null backend with scripted input, its drawing recorded as well as drawn, and the dialogs
// replaced by records.
class FakePlatform : public platform::NullPlatform {
public:
    // A window on a desktop of `dpi`: 96 gives the 672 x 480 window, whose pixels are logical ones.
    explicit FakePlatform(double dpi = platform::baseDpi);
    ~FakePlatform() override;

    // Input as the user makes it. Each event reaches the input state at the next query or reset,
    // as window events do.
    void pressKey(int key, bool autoRepeat = false);
    void releaseKey(int key);
    void tapKey(int key) {
        pressKey(key);
        releaseKey(key);
    }
    void pressButton(int button);
    void releaseButton(int button);
    void movePointer(int x, int y);  // in window pixels
    void turnWheel(int notches);
    void requestClose();
    // The user picking another scale for the desktop.
    void changeDesktopScale(double dpi);
    // The window manager moving the activation away from the window or back to it.
    void changeActivation(bool gained, bool minimised = false);

    // What the editor did.
    std::vector<std::string> calls;            // operation names in call order
    std::vector<RecordedDraw> draws;           // draws since the last clearCanvas
    std::vector<RecordedDraw> presentedDraws;  // the draws shown by the last presentFrame
    std::vector<float> globalAlphas;           // every value passed to setGlobalAlpha
    int presentedFrames = 0;
    float logicalWidth = 0;
    float logicalHeight = 0;
    int blendMode = 0;
    bool windowOpen = false;
    std::string windowTitle = "blockedit";  // as the window opens
    bool failOpenWindow = false;

    // The dialog answers the user will give, in order; with none left, a dialog is cancelled.
    std::deque<platform::FileChoice> dialogAnswers;
    std::vector<ShownDialog> shownDialogs;
    std::vector<ShownMessage> shownMessages;
    // Level files are real files, reached through the system's own access with system calls a
    // test may make fail (see platform/system_files.h).
    platform::SystemCalls& systemCalls() { return fileAccess(); }
    // The window's pixels as the frames left them: each frame draws only what changed.
    canvas::PixelRows shownWindow() { return windowPixels(); }

    platform::ImageRef loadEmbeddedImage(std::string_view fileName, int flags) override;
    void setLogicalResolution(float width, float height) override;
    void setBlendMode(int mode) override;
    void setGlobalAlpha(float alpha) override;
    void clearCanvas() override;
    void drawImageAt(const platform::Image& image, float x, float y, int frame) override;
    bool openWindow(int width, int height, int depth, int hertz, int flags) override;
    void presentFrame(int sync) override;
    void setWindowTitle(std::string_view title) override;
    bool closeRequested() override;
    int keyPressCount(int key) override;
    bool isKeyHeld(int key) override;
    int pointerX() override;
    int pointerY() override;
    int wheelPosition() override;
    bool isButtonHeld(int button) override;
    void resetMouseState() override;
    void resetKeyState() override;
    platform::FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                                        std::string_view initialPath) override;
    void showMessage(std::string_view title, std::string_view text) override;
    platform::ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override;
    platform::ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

private:
    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    platform::FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                                       std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return messageWays_; }
    void afterOwnModalWindow() override { handlePendingEvents(); }
    // A modal window takes the activation from the editor's window and gives it back.
    void asModalWindow(const std::function<void()>& answer);

    std::vector<std::function<void()>> pendingEvents_;
    std::map<const platform::Image*, std::string> imageNames_;
    std::uint8_t globalAlpha_ = 255;
    const std::array<MessageWay, 1> messageWays_{[this](const std::string& title, const std::string& text) {
        asModalWindow([&] { shownMessages.push_back({title, text}); });
        return std::string();
    }};
};

}  // namespace blockedit::test_support
