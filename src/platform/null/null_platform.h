// SPDX-License-Identifier: MIT
// The backend with no window and no display: the frame's pixels go to memory, no event ever
// comes, a file dialog is always cancelled and a message goes to standard error. Frames run
// exactly as on a screen, which is what a benchmark of the program's own cost and a fake
// platform need.
#pragma once

#include <memory>

#include "platform/backend_base.h"
#include "platform/window_pixels.h"

namespace blockedit::platform {

class NullPlatform : public BackendBase {
public:
    // Paces the frames on `clock`; the window is scaled for a desktop of `dpi` with room for any size.
    explicit NullPlatform(std::unique_ptr<Clock> clock, double dpi = baseDpi)
        : BackendBase(std::move(clock)), dpi_(dpi) {}

    void setWindowTitle(std::string_view /*title*/) override {}
    // The desktop's scale changed while the window is open: it takes the new factor at once.
    void desktopScaleChanged(double dpi);

protected:
    bool createWindow(int width, int height) override;
    void handlePendingEvents() override {}
    canvas::PixelRows windowPixels() override { return windowPixels_.rows(); }
    void showRegion(const canvas::PixelRect& /*region*/) override {}
    FileChoice runFileDialog(std::string_view title, std::string_view extensions, bool save,
                             std::string_view initialPath) override;
    std::span<const MessageWay> messageWays() const override { return {}; }

private:
    // Sizes the window's pixels for dpi_; false when they had that size already.
    bool resizeToScale();

    double dpi_;
    WindowPixels windowPixels_;
};

}  // namespace blockedit::platform
