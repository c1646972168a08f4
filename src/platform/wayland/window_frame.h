// SPDX-License-Identifier: MIT
// The window's place on the desktop: the surface's xdg_toplevel role with the title, the app id,
// a fixed size and decorations. The compositor draws them where it offers to (xdg-decoration),
// else libdecor does.
#pragma once

#include <functional>
#include <string>

#include "platform/window_scale.h"

namespace blockedit::platform {

struct WindowFrameEvents {
    std::function<void()> configured;      // the compositor configured the window: it may show pixels
    std::function<void()> closeRequested;  // the title bar's close button, or the compositor
};

class WindowFrame {
public:
    virtual ~WindowFrame() = default;
    virtual void setTitle(const std::string& title) = 0;
    // The size of the window's content in logical pixels, which the user cannot change.
    virtual void setFixedSize(PixelSize size) = 0;
    // Whether the compositor has configured the window, so that it may take a buffer.
    virtual bool configured() const = 0;
};

}  // namespace blockedit::platform
