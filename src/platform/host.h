// SPDX-License-Identifier: MIT
// What the program needs of the system around its canvas: the window that shows it, paced
// presentation, the file dialog, messages and level files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_results.h"

namespace blockedit::platform {

class Host {
public:
    virtual ~Host() = default;

    // Opens the fixed-size window (depth 0: windowed, centred, not resizable) and starts pacing
    // presentFrame at `hertz`. Resets the drawing state (logical size = window size, copying,
    // alpha 255), leaves the canvas black and the input state empty. False when no window or
    // drawing surface can be had.
    virtual bool openWindow(int width, int height, int depth, int hertz, int flags) = 0;
    // Shows the canvas, paced to the rate given to openWindow. `sync` is always -1.
    virtual void presentFrame(int sync) = 0;
    // The window's title, UTF-8.
    virtual void setWindowTitle(std::string_view title) = 0;

    // Dialogs and messages are modal windows of this process: activation passing to and from
    // them resets no input state, and afterwards no button reads as held until pressed again.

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
