// SPDX-License-Identifier: MIT
// The browser backend: the page's canvas is the window, the browser's events are its input, its
// refreshes pace the frames, and its file pickers and a <dialog> are the modal windows. The page's
// side of each step is page.js; a step that must wait for the browser (a refresh, a picker, a
// message, a file's bytes) suspends the frame until it is done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend_base.h"
#include "platform/web/vsync_clock.h"
#include "platform/window_pixels.h"

namespace blockedit::platform {

class WebPlatform final : public BackendBase {
public:
    WebPlatform();

    void setWindowTitle(std::string_view title) override;
    void presentFrame(int sync) override;
    // The browser hands over a file, not a path: these read the file last picked to open, and
    // write the one picked to save, or offer the bytes as a download.
    ReadResult readFileStart(const std::string& path, std::span<std::uint8_t> buffer) override;
    ReplaceResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;

private:
    // Takes `clock` over and keeps seeing it: a frame shown must have waited for a refresh.
    explicit WebPlatform(VsyncClock* clock);

    bool createWindow(int width, int height) override;
    void handlePendingEvents() override;
    canvas::PixelRows windowPixels() override { return windowPixels_.rows(); }
    void showRegion(const canvas::PixelRect& region) override;
    FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                             std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return messageWays_; }
    void afterOwnModalWindow() override;

    // Sizes the canvas for the page's pixel ratio; false when its pixels kept their size (and their
    // picture).
    bool resizeToScale();

    VsyncClock& clock_;
    double pixelRatio_ = 0;  // the devicePixelRatio the canvas was last sized for
    WindowPixels windowPixels_;
    std::string levelName_ = "level.lvl";  // the name a download is offered under
    std::vector<MessageWay> messageWays_;
};

}  // namespace blockedit::platform
