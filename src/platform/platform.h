// SPDX-License-Identifier: MIT
// Everything the frame loop uses: the canvas it draws on, the input it polls and the host that
// shows frames and runs dialogs. A backend implements all three; code that needs only one part
// takes only that part.
#pragma once

#include "platform/canvas.h"
#include "platform/host.h"
#include "platform/input.h"

namespace blockedit::platform {

class Platform : public Canvas, public Input, public Host {};

}  // namespace blockedit::platform
