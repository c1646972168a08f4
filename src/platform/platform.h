// The editor's one door to the window, the canvas, the input state, the embedded images, the
// file dialog and level files.
// The editor and level-file code see only this header; SDL and GTK stay behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_results.h"

namespace blockedit::platform {

// A decoded block image, owned by the platform that loaded it and shared by reference.
class Image {
public:
    virtual ~Image() = default;
    virtual int width() const = 0;   // pixels
    virtual int height() const = 0;  // pixels
};
using ImageRef = std::shared_ptr<const Image>;

// The blend mode of alpha blending: src * a + dst * (1 - a). Any other mode copies pixels.
inline constexpr int blendModeAlpha = 3;

// Mouse buttons as the editor numbers them.
inline constexpr int leftButton = 1;
inline constexpr int rightButton = 2;
inline constexpr int middleButton = 3;

class Platform {
public:
    virtual ~Platform() = default;

    // --- Window and drawing. None of these handles pending window events.

    // Opens the fixed-size window (depth 0: windowed, centred, not resizable) and starts pacing
    // presentFrame at `hertz`. Resets the drawing state (logical size = window size, blend mode 1,
    // alpha 255), leaves both buffers black and the input state empty. False when no window or
    // drawing surface can be had.
    virtual bool openWindow(int width, int height, int depth, int hertz, int flags) = 0;
    // Drawing coordinates become logical units spread over the whole window; the pointer stays
    // in window pixels.
    virtual void setLogicalResolution(float width, float height) = 0;
    virtual void setBlendMode(int mode) = 0;  // blendModeAlpha, or any other mode to copy
    virtual void setGlobalAlpha(float alpha) = 0;  // clamped to 0..1, NaN counts as 0
    virtual void clearCanvas() = 0;                // opaque black
    // Shows the back buffer, paced to the rate given to openWindow. `sync` is always -1.
    virtual void presentFrame(int sync) = 0;

    // --- Images. loadEmbeddedImage works before openWindow.

    // The image compiled into the program under `fileName`, decoded; null when there is none.
    virtual ImageRef loadEmbeddedImage(std::string_view fileName, int flags) = 0;
    // Draws the whole image with its top-left pixel at logical point (x, y), at the global alpha.
    virtual void drawImageAt(const Image& image, float x, float y, int frame) = 0;

    // --- Input. Each query and reset first handles every pending window event, without waiting.

    virtual bool closeRequested() = 0;      // true once per close request; reading clears it
    virtual int keyPressCount(int key) = 0; // presses since last read or reset; reading clears it
    virtual bool isKeyHeld(int key) = 0;    // key: Windows virtual-key code 1..255
    virtual int pointerX() = 0;             // window pixels; outside 0..width-1 while captured
    virtual int pointerY() = 0;
    virtual int wheelPosition() = 0;        // whole notches, away from the user is positive
    virtual bool isButtonHeld(int button) = 0;
    virtual void resetMouseState() = 0;     // buttons and wheel to 0; the pointer stays
    virtual void resetKeyState() = 0;       // every key released, no hits

    // --- The file dialog, messages and level files. Dialogs and messages are modal windows of
    // this process: activation passing to and from them resets no input state, and afterwards
    // no key or button reads as held unless it is physically held.

    // Shows the open (save = false) or save dialog and returns the chosen path as the file
    // system's bytes, never truncated; an empty path when cancelled. Empty `extensions` lists
    // every file; an empty `initialPath` leaves the folder to the system. Open accepts only an
    // existing file; save asks before replacing one.
    virtual FileChoice showFileDialog(std::string_view title, std::string_view extensions, bool save,
                                      std::string_view initialPath) = 0;
    // A modal error message over the window.
    virtual void showMessage(std::string_view title, std::string_view text) = 0;
    // Fills `buffer` from the start of the regular file at `path`; fails, with a reason, for
    // anything else and for a file shorter than the buffer. Never blocks on a pipe or device.
    virtual ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) = 0;
    // Makes the file at `path` hold exactly `bytes`, or leaves it as it was and says why.
    virtual ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace blockedit::platform
