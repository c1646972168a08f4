// The platform on SDL2: a window surface fed from a logical-size canvas, polled input, pacing.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/changed_region.h"
#include "platform/clock.h"
#include "platform/frame_pacer.h"
#include "platform/input_state.h"
#include "platform/platform.h"

union SDL_Event;
struct SDL_Surface;
struct SDL_Window;

namespace blockedit::platform {

class SdlPlatform final : public Platform {
public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform() override;

    // Starts SDL's video subsystem. Returns an empty text on success, else why it failed.
    std::string initialise();
    // Why the last SDL call failed, for messages.
    static std::string lastError();

    bool openWindow(int width, int height, int depth, int hertz, int flags) override;
    void setLogicalResolution(float width, float height) override;
    void setBlendMode(int mode) override;
    void setGlobalAlpha(float alpha) override;
    void clearCanvas() override;
    void presentFrame(int sync) override;

    ImageRef loadEmbeddedImage(std::string_view fileName, int flags) override;
    void drawImageAt(const Image& image, float x, float y, int frame) override;

    bool closeRequested() override;
    int keyPressCount(int key) override;
    bool isKeyHeld(int key) override;
    int pointerX() override;
    int pointerY() override;
    int wheelPosition() override;
    bool isButtonHeld(int button) override;
    void resetMouseState() override;
    void resetKeyState() override;

    FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                              std::string_view initialPath) override;
    void showMessage(std::string_view title, std::string_view text) override;
    ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override;
    ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

    // The window's pixels as last presented, for tests that read pixels back.
    SDL_Surface* windowSurfaceForTesting() const;

private:
    void handlePendingEvents();
    void handleEvent(const SDL_Event& event);
    SDL_Surface* canvas();  // made at its first use, in the window surface's format
    void createCanvas();
    // Enlarges what changed on the canvas since the last frame into the window surface.
    void enlargeCanvasIntoWindow();
    // Sends the window surface's outdated part to the display.
    void showWindowSurface();
    PixelRect wholeWindow() const;
    // Handles the window's events while a dialog keeps the frame loop waiting.
    void answerWindowEvents();
    // Runs a modal window of this process (a dialog, a message box) and takes the keyboard back
    // afterwards, without letting the activation changes it causes reset the input state.
    void runOwnModalWindow(const std::function<void()>& show);
    unsigned long x11WindowId() const;  // 0 when the window is not an X11 one

    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* canvas_ = nullptr;   // the logical size, in the window surface's pixel format
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    int hertz_ = 0;
    SDL_Surface* shownCanvas_ = nullptr;  // the canvas as the window surface shows it
    bool shownCanvasValid_ = false;
    PixelRect windowOutdated_;        // window pixels not yet sent to the display
    int blendMode_ = 1;
    std::uint8_t globalAlpha_ = 255;
    MonotonicClock clock_;
    std::optional<FramePacer> pacer_;
    InputState input_;
    bool ownModalWindowShown_ = false;  // activation changes now come from our own windows
    const std::function<void()> whileDialogOpen_ = [this] { answerWindowEvents(); };
    // The virtual-key code each held key was pressed as, so that its release matches even if
    // NumLock or the layout changed meanwhile.
    std::array<int, 512> keyCodeOfScancode_{};
};

}  // namespace blockedit::platform
