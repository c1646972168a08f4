// SPDX-License-Identifier: MIT
// The desktop's scale as a Wayland compositor tells it, and the sizes that follow from it: the
// window's buffer is a whole factor larger than the canvas and is shown through a viewport at its
// size divided by the scale, so that one buffer pixel is one pixel of the screen.
#pragma once

#include <optional>
#include <span>

#include "platform/window_scale.h"

namespace blockedit::platform {

// What a compositor says of one output.
struct OutputDescription {
    PixelSize mode;          // its current mode, in the screen's pixels, as the output is turned
    PixelSize logical;       // its size in the desktop's logical pixels (xdg_output); 0 x 0 unknown
    int wholeScale = 1;      // wl_output.scale
};

// The scale of `output`: its mode's size over its logical size where they differ (a fractional
// scale: 1920 x 1080 shown as 1280 x 720 is 1.5), else its whole scale.
double outputScale(const OutputDescription& output);

// The scale of the window on `outputs` (those its surface is on, or, before it is on any, all
// there are): the compositor's preferred fractional scale where it sent one, in 120ths, else the
// largest of the outputs', else 1. `largest` (may be null) is set to the output that gave it.
double windowScale(std::optional<int> preferred120ths, std::span<const OutputDescription> outputs,
                   const OutputDescription** largest = nullptr);

// The size in logical pixels at which `buffer` shows one buffer pixel per screen pixel at `scale`,
// to the nearest where it does not divide.
PixelSize shownSize(PixelSize buffer, double scale);

// The buffer pixel under `surface`, a coordinate in the logical pixels of a surface `shown` wide
// whose buffer is `buffer` wide: negative left of the surface, past it right of it.
int bufferCoordinate(double surface, int buffer, int shown);

}  // namespace blockedit::platform
