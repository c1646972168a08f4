// SPDX-License-Identifier: MIT
// The wheel's turns as wl_pointer reports them, gathered over one pointer frame into InputState's
// units (120 a notch, positive away from the user): a wheel's discrete steps count as notches
// (axis_value120 from version 8, axis_discrete before), and a touchpad's continuous scrolling, which
// has no steps, as fractions of a notch, 10 of the axis's units making one as on other desktops.
#pragma once

namespace blockedit::platform {

class PointerAxis {
public:
    static constexpr double unitsPerNotch = 10;

    // The vertical axis's events, in the order they come; Wayland's positive is towards the user.
    void moved(double value) { value_ += value; }
    void discreteSteps(int steps) { value120_ += steps * 120; hasSteps_ = true; }
    void value120(int value) { value120_ += value; hasSteps_ = true; }
    // The frame ended: the turn it made, 0 for none.
    int takeFrame();

private:
    double value_ = 0;
    int value120_ = 0;
    bool hasSteps_ = false;
};

}  // namespace blockedit::platform
